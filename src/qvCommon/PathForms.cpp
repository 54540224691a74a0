#include "qvCommon/PathForms.h"

#include <vector>

namespace qv {
namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct PathParts {
    std::string_view rootName;
    bool rootDirectory = false;
    std::string_view rest;  // after the root directory's separators
};

PathParts splitRoot(std::string_view path) {
    size_t end = 0;
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':') {
        end = 2;
    } else if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        end = 2;
        while (end < path.size() && !isSeparator(path[end])) ++end;
    }
    size_t restStart = end;
    while (restStart < path.size() && isSeparator(path[restStart])) ++restStart;
    return {path.substr(0, end), restStart > end, path.substr(restStart)};
}

}  // namespace

std::string normalizePathText(std::string_view path) {
    if (path.empty()) return {};
    const PathParts parts = splitRoot(path);
    std::string result(parts.rootName);
    for (char& c : result) {
        if (c == '/') c = '\\';
    }
    if (parts.rootDirectory) result += '\\';

    std::vector<std::string_view> names;
    bool trailingSeparator = false;
    const std::string_view rest = parts.rest;
    size_t position = 0;
    while (position < rest.size()) {
        size_t end = position;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        const std::string_view name = rest.substr(position, end - position);
        const bool separatorFollows = end < rest.size();
        while (end < rest.size() && isSeparator(rest[end])) ++end;
        const bool last = end >= rest.size();
        position = end;

        if (name == ".") {
            // "a\." leaves "a\": the dot goes, the separator before it stays
            if (last) trailingSeparator = true;
        } else if (name == "..") {
            if (!names.empty() && names.back() != "..") {
                names.pop_back();
                if (last) trailingSeparator = true;
            } else if (!(names.empty() && parts.rootDirectory)) {
                names.push_back(name);
                if (last) trailingSeparator = separatorFollows;
            }
        } else {
            names.push_back(name);
            if (last) trailingSeparator = separatorFollows;
        }
    }

    if (names.empty()) return result.empty() ? std::string(".") : result;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) result += '\\';
        result += names[i];
    }
    if (trailingSeparator && names.back() != "..") result += '\\';
    return result;
}

std::string trimPath(std::string_view path) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const size_t first = path.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = path.find_last_not_of(kBlanks);
    return std::string(path.substr(first, last - first + 1));
}

std::string lowerCasePath(std::string_view path) {
    std::string result(path);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\') c = '/';
    }
    return result;
}

std::string normalizeResourcePath(std::string_view path) {
    return normalizePathText(lowerCasePath(trimPath(path)));
}

int comparePaths(std::string_view a, std::string_view b) {
    const PathParts left = splitRoot(a);
    const PathParts right = splitRoot(b);
    if (const int byName = left.rootName.compare(right.rootName); byName != 0) return byName < 0 ? -1 : 1;
    if (left.rootDirectory != right.rootDirectory) return left.rootDirectory ? 1 : -1;

    const std::string_view x = left.rest;
    const std::string_view y = right.rest;
    size_t i = 0;
    size_t j = 0;
    while (i < x.size() && j < y.size()) {
        const bool xSeparator = isSeparator(x[i]);
        const bool ySeparator = isSeparator(y[j]);
        if (xSeparator && ySeparator) {
            while (i < x.size() && isSeparator(x[i])) ++i;
            while (j < y.size() && isSeparator(y[j])) ++j;
            continue;
        }
        if (xSeparator) return -1;
        if (ySeparator) return 1;
        const auto xByte = static_cast<unsigned char>(x[i]);
        const auto yByte = static_cast<unsigned char>(y[j]);
        if (xByte != yByte) return xByte < yByte ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < x.size()) return 1;
    if (j < y.size()) return -1;
    return 0;
}

std::string pathExtension(std::string_view path) {
    std::string_view name = splitRoot(path).rest;
    for (size_t i = name.size(); i > 0; --i) {
        if (isSeparator(name[i - 1])) {
            name = name.substr(i);
            break;
        }
    }
    name = name.substr(0, name.find(':'));
    if (name == "." || name == "..") return {};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(dot));
}

}  // namespace qv
