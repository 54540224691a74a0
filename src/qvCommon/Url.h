#pragma once
// Splitting of web addresses into the parts the backend clients connect with.

#include <cstdint>
#include <string>

namespace qv {

struct UrlParts {
    std::string base;    // scheme "://" authority
    std::string target;  // normalised path, then the query and fragment unchanged
};

struct UrlEndpoint {
    std::string scheme = "http";
    std::string host;
    int32_t port = 8080;
    std::string path = "/";
};

// "/" for the empty text; otherwise runs of "/" collapsed to one and a leading "/" ensured.
std::string normalizeUrlPath(const std::string& path);

// A text without "://" is taken as "http". The authority (port, user, brackets) stays whole.
UrlParts splitUrl(const std::string& url);

// Default port 443 for "https" (exact case), else 80, unless the authority names one.
// The port text is read as std::stoi reads it: throws std::invalid_argument when it does
// not begin with a number and std::out_of_range when it does not fit 32 bits.
UrlEndpoint parseUrlEndpoint(const std::string& url);

}  // namespace qv
