#include "capture/UrlToHost.h"

#include "fakes/CaseName.h"

#include <gtest/gtest.h>

using namespace quillon::capture;

struct UrlCase {
    const char* text;
    UrlSource source;
    const char* host;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class UrlToHostCases : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlToHostCases, givesTheHost)
{
    const UrlCase c = GetParam();
    EXPECT_EQ(UrlToHost(c.text, c.source), c.host) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, UrlToHostCases,
    ::testing::Values(UrlCase { "http://user@hosta:8080/index.html", UrlSource::Plain, "hosta" },
                      UrlCase { "http://user:secret@hosta/x", UrlSource::Plain, "hosta" },
                      UrlCase { "ftp://hostb/pub", UrlSource::Plain, "hostb" },
                      UrlCase { "HostC.Example/a", UrlSource::Plain, "HostC.Example" },
                      UrlCase { "\"http://hosta/page\",\"Page title\"", UrlSource::BrowserReply, "hosta" },
                      UrlCase { "Visited: user@http://hosta/x", UrlSource::CacheEntry, "hosta" },
                      UrlCase { "Visited: user@mk:@MSITStore:C:\\help.chm", UrlSource::CacheEntry, "" },
                      UrlCase { "Visited: user@ms-its:C:\\x.chm::/a.htm", UrlSource::CacheEntry, "" },
                      UrlCase { "Visited: user@file:///C:/x.htm", UrlSource::CacheEntry, "" },
                      UrlCase { "MAILTO:someone@example.com", UrlSource::Plain, "" },
                      UrlCase { "About:blank", UrlSource::BrowserReply, "" },
                      UrlCase { "file:///etc/hosts", UrlSource::Plain, "" },
                      UrlCase { "res://shdoclc.dll/x", UrlSource::Plain, "" },
                      UrlCase { "mk:MSITStore::/help.htm", UrlSource::Plain, "mk" },
                      UrlCase { "mk:@MSITStore:x", UrlSource::Plain, "MSITStore" }, // the last "@" goes first
                      UrlCase { "http:///path", UrlSource::Plain, "" },
                      UrlCase { "news:comp.lang", UrlSource::Plain, "news" },
                      UrlCase { "hosta.", UrlSource::Plain, "hosta." },
                      // Hostile input: an "@" in the path, a quote, blanks, line breaks.
                      UrlCase { "http://hosta/login@evil.example/x", UrlSource::Plain, "hosta" },
                      UrlCase { "http://a@b@hostd/", UrlSource::Plain, "hostd" },
                      UrlCase { "\"http://hoste", UrlSource::BrowserReply, "hoste" }, // no closing quote
                      UrlCase { "http://host f/", UrlSource::Plain, "host f" },
                      UrlCase { "http://hostg\r\n127.0.0.1 evil/", UrlSource::Plain, "hostg\r\n127.0.0.1 evil" },
                      UrlCase { "", UrlSource::CacheEntry, "" }),
    [](const auto& info) { return quillon::test::caseName(info.index, info.param.text); });

TEST(CleanHostName, namesThatCouldBreakTheHostsFileAreNoNames)
{
    EXPECT_EQ(cleanHostName("http://host f/", UrlSource::Plain), "");
    EXPECT_EQ(cleanHostName("http://hostg\r\n127.0.0.1 evil/", UrlSource::Plain), "");
    EXPECT_EQ(cleanHostName("http://host#x/", UrlSource::Plain), "");
    EXPECT_EQ(cleanHostName("http://tab\thost/", UrlSource::Plain), "");
    EXPECT_EQ(cleanHostName("http://Good.Example:81/", UrlSource::Plain), "Good.Example");
}
