#include "qvCommon/Url.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

TEST(UrlTest, NormalizeUrlPath) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", "/"},
        {"////", "/"},
        {"a//b///c", "/a/b/c"},
        {"/a/b/", "/a/b/"},
        {"//a", "/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(normalizeUrlPath(c.path), c.expected);
    }
}

TEST(UrlTest, SplitUrl) {
    struct Case {
        const char* url;
        const char* base;
        const char* target;
    } cases[] = {
        {"https://api.example.com:8443/v1//items", "https://api.example.com:8443", "/v1/items"},
        {"api.example.com/v1", "http://api.example.com", "/v1"},  // no scheme: http
        {"http://h//a//b?x=//y#//z", "http://h", "/a/b?x=//y#//z"},  // slashes kept after "?"
        {"http://h/a//b#f//g?q", "http://h", "/a/b#f//g?q"},
        {"http://h?x=1", "http://h?x=1", "/"},  // a query with no "/" before it stays in the base
        {"http://user@[::1]:80", "http://user@[::1]:80", "/"},
        {"", "http://", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const UrlParts parts = splitUrl(c.url);
        EXPECT_EQ(parts.base, c.base);
        EXPECT_EQ(parts.target, c.target);
    }
}

TEST(UrlTest, ParseUrlEndpoint) {
    struct Case {
        const char* url;
        UrlEndpoint expected;
    } cases[] = {
        {"https://api.example.com/v1?x#y", {"https", "api.example.com", 443, "/v1?x#y"}},
        {"HTTPS://api.example.com", {"HTTPS", "api.example.com", 80, "/"}},  // the scheme test is case-sensitive
        {"ws://h:9000//raw", {"ws", "h", 9000, "//raw"}},                     // path not normalised
        {"https://h:/p", {"https", "h", 443, "/p"}},                          // empty port text keeps the default
        {"h:123abc/p", {"http", "h", 123, "/p"}},                             // read up to the letters
        {"h", {"http", "h", 80, "/"}},
        {"", {"http", "", 80, "/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const UrlEndpoint endpoint = parseUrlEndpoint(c.url);
        EXPECT_EQ(endpoint.scheme, c.expected.scheme);
        EXPECT_EQ(endpoint.host, c.expected.host);
        EXPECT_EQ(endpoint.port, c.expected.port);
        EXPECT_EQ(endpoint.path, c.expected.path);
    }
    const UrlEndpoint defaults;
    EXPECT_EQ(defaults.scheme, "http");
    EXPECT_EQ(defaults.port, 8080);
    EXPECT_EQ(defaults.path, "/");
}

TEST(UrlTest, ParseUrlEndpointThrowsOnABadPort) {
    EXPECT_THROW(parseUrlEndpoint("http://h:abc/"), std::invalid_argument);
    EXPECT_THROW(parseUrlEndpoint("http://h:99999999999/"), std::out_of_range);
}

}  // namespace
}  // namespace qv
