#pragma once
// The text forms of content paths. Paths are UTF-8 text in which "\" and "/" both separate
// and "\" is the canonical separator, so a content path compares, sorts and hashes the same
// whichever separator its writer used. Only the file-system call turns the text into a
// native path (qv::normalizePath in qvCommonMinimal/FileSystem.h).
// A root name is a drive ("C:") or a network prefix ("\\server"); they never occur in
// native paths here, but content written elsewhere may carry them.

#include <string>
#include <string_view>

namespace qv {

// Lexically normal form: "\" separators, "." dropped, "name\.." folded, ".." right after a
// root directory dropped, a trailing separator kept after a remaining name (not after
// ".."), "." when nothing is left. Letter case stays. The form of cache keys.
std::string normalizePathText(std::string_view path);

// Without leading and trailing blanks (space, tab, line feed, vertical tab, form feed,
// carriage return).
std::string trimPath(std::string_view path);

// ASCII "A".."Z" lowered, whatever the locale; other bytes unchanged; "\" turned into "/".
std::string lowerCasePath(std::string_view path);

// The lookup form, matched against content packages: trimmed, lowered, normalised.
std::string normalizeResourcePath(std::string_view path);

// The order of every sorted path list: root names first (a shorter prefix before the
// longer), then a path without root directory before one with it, then the rest, where a
// run of separators is one separator and sorts before any other byte. Letter case counts.
// Negative, zero or positive, like strcmp.
int comparePaths(std::string_view a, std::string_view b);

struct PathLess {
    bool operator()(std::string_view a, std::string_view b) const { return comparePaths(a, b) < 0; }
};

// The extension of the path's file name (the text after the last separator, cut at its
// first ":"): from its last "." unless that dot begins the name; "." and ".." have none;
// a name ending in "." has the extension ".". Empty when there is none.
std::string pathExtension(std::string_view path);

}  // namespace qv
