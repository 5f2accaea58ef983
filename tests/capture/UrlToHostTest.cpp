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
    // What the literal cutting leaves of an IPv6 literal, or a name still
    // percent-encoded, is no host name either.
    EXPECT_EQ(UrlToHost("http://[::1]:8080/", UrlSource::Plain), "[");
    EXPECT_EQ(cleanHostName("http://[::1]:8080/", UrlSource::Plain), "");
    EXPECT_EQ(cleanHostName("\"http://[fe80::1]/\",\"x\"", UrlSource::BrowserReply), "");
    EXPECT_EQ(cleanHostName("http://ex%61mple.com/", UrlSource::Plain), "");
    // The DDE path keeps the text's own rule for other schemes.
    EXPECT_EQ(cleanHostName("chrome://settings/", UrlSource::Plain), "settings");
}

// The browsers' own histories: the host as a URL parser reads it.
TEST(WebPageHost, readsTheHostAsAUrlParserDoes)
{
    const std::pair<const char*, const char*> cases[] = {
        { "http://[::1]:8080/", "" },
        { "https://[2001:db8::7]/x", "" },
        { "http://user:pw@WWW.Example.COM:8080/a?b#c", "www.example.com" },
        { "https://ex%61mple.org/", "example.org" },
        { "http://b\xc3\xbc" "cher.example/", "xn--bcher-kva.example" },
        { "https://M\xc3\x9c" "NCHEN.example/", "xn--mnchen-3ya.example" },
        { "http://host.example?q=1", "host.example" },
        { "http://host.example#top", "host.example" },
        { "http://host.example\\path", "host.example" },
        { "http://a%20b.example/", "" },
        { "http://evil.example%0a127.0.0.1/", "" },
        { "http://x%2fy/", "" },
        { "chrome://settings/", "" },
        { "javascript:alert(1)", "" },
        { "http:///nothing", "" },
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(webPageHost(url), host) << url;
}
