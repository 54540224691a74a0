#include "qvCommon/Url.h"

namespace qv {

namespace {

struct SchemeSplit {
    std::string scheme;
    std::string rest;
    bool explicitScheme = false;
};

SchemeSplit splitScheme(const std::string& url) {
    const size_t marker = url.size() >= 3 ? url.find("://") : std::string::npos;
    if (marker == std::string::npos) return {"http", url, false};
    return {url.substr(0, marker), url.substr(marker + 3), true};
}

}  // namespace

std::string normalizeUrlPath(const std::string& path) {
    if (path.empty()) return "/";
    std::string result;
    result.reserve(path.size() + 1);
    if (path.front() != '/') result.push_back('/');
    for (char c : path) {
        if (c == '/' && !result.empty() && result.back() == '/') continue;
        result.push_back(c);
    }
    return result;
}

UrlParts splitUrl(const std::string& url) {
    const SchemeSplit split = splitScheme(url);
    const size_t slash = split.rest.find('/');
    const std::string authority = split.rest.substr(0, slash);
    const std::string remainder = slash == std::string::npos ? std::string("/") : split.rest.substr(slash);

    const size_t cut = remainder.find_first_of("?#");
    const std::string path = remainder.substr(0, cut);
    const std::string suffix = cut == std::string::npos ? std::string() : remainder.substr(cut);
    return {split.scheme + "://" + authority, normalizeUrlPath(path) + suffix};
}

UrlEndpoint parseUrlEndpoint(const std::string& url) {
    const SchemeSplit split = splitScheme(url);
    UrlEndpoint endpoint;
    endpoint.scheme = split.scheme;
    endpoint.port = split.explicitScheme && split.scheme == "https" ? 443 : 80;

    const size_t slash = split.rest.find('/');
    const std::string authority = split.rest.substr(0, slash);
    endpoint.path = slash == std::string::npos ? std::string("/") : split.rest.substr(slash);

    const size_t colon = authority.find(':');
    if (colon == std::string::npos) {
        endpoint.host = authority;
        return endpoint;
    }
    endpoint.host = authority.substr(0, colon);
    const std::string portText = authority.substr(colon + 1);
    if (!portText.empty()) endpoint.port = std::stoi(portText, nullptr, 10);
    return endpoint;
}

}  // namespace qv
