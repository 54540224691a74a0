#include "platform/MemoryMap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace qv::platform {
namespace {

const char* parseHex(const char* text, const char* end, uintptr_t& value) {
    value = 0;
    for (; text < end; ++text) {
        char c = *text;
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (digit < 0) break;
        value = value * 16 + static_cast<uintptr_t>(digit);
    }
    return text;
}

const char* skipField(const char* text, const char* end) {
    while (text < end && *text != ' ') ++text;
    while (text < end && *text == ' ') ++text;
    return text;
}

// "start-end perms offset dev inode   name"
bool parseLine(const char* line, const char* end, MemoryMapping& mapping) {
    const char* p = parseHex(line, end, mapping.start);
    if (p >= end || *p != '-') return false;
    p = parseHex(p + 1, end, mapping.end);
    if (p + 5 > end || *p != ' ') return false;
    ++p;
    mapping.readable = p[0] == 'r';
    mapping.writable = p[1] == 'w';
    mapping.executable = p[2] == 'x';
    p = skipField(p, end);  // perms
    p = skipField(p, end);  // offset
    p = skipField(p, end);  // device
    uintptr_t inode = 0;
    const char* afterInode = parseHex(p, end, inode);  // decimal digits parse as hex: only zero matters
    mapping.fileBacked = afterInode != p && inode != 0;
    p = afterInode;
    while (p < end && *p == ' ') ++p;
    mapping.name = std::string_view(p, static_cast<size_t>(end - p));
    return true;
}

}  // namespace

bool forEachMapping(MappingVisitor visitor, void* user) {
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[8192];
    size_t filled = 0;
    bool stop = false;
    while (!stop) {
        ssize_t n = ::read(fd, buffer + filled, sizeof(buffer) - filled);
        if (n <= 0) break;
        filled += static_cast<size_t>(n);
        size_t consumed = 0;
        while (!stop) {
            const char* start = buffer + consumed;
            const char* newline = static_cast<const char*>(std::memchr(start, '\n', filled - consumed));
            if (!newline) break;
            MemoryMapping mapping;
            if (parseLine(start, newline, mapping)) stop = !visitor(mapping, user);
            consumed = static_cast<size_t>(newline - buffer) + 1;
        }
        // A line longer than the buffer cannot be parsed; drop it.
        if (consumed == 0 && filled == sizeof(buffer)) consumed = filled;
        std::memmove(buffer, buffer + consumed, filled - consumed);
        filled -= consumed;
    }
    ::close(fd);
    return true;
}

bool findMapping(uintptr_t address, MemoryMapping& found) {
    struct Search {
        uintptr_t address;
        MemoryMapping* found;
        bool hit;
    } search{address, &found, false};
    forEachMapping(
        [](const MemoryMapping& mapping, void* user) {
            auto& s = *static_cast<Search*>(user);
            if (s.address < mapping.start || s.address >= mapping.end) return true;
            *s.found = mapping;
            s.found->name = {};  // the line buffer is gone after the walk
            s.hit = true;
            return false;
        },
        &search);
    return search.hit;
}

}  // namespace qv::platform
