#include "qvCommon/StartupFile.h"

#include "qvCommon/AtomicFileWriter.h"
#include "qvCommon/FlagCatalog.h"

#include <fmt/format.h>
#include <gflags/gflags.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace qv {

namespace {

using nlohmann::json;

std::string withoutLeadingDashes(const std::string& name) {
    const size_t first = name.find_first_not_of('-');
    return first == std::string::npos ? std::string() : name.substr(first);
}

// Compact JSON that never throws: text that is not UTF-8 is replaced, not refused.
std::string compactJson(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The whole text of the file, or nothing when it cannot be opened.
std::optional<std::string> readText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream.is_open()) return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

json parseWithComments(const std::string& text) {
    return json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
}

// The value text a member gives its flag, or nothing for a type a flag cannot take.
std::optional<std::string> valueText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean() || value.is_number()) return compactJson(value);
    return std::nullopt;
}

// The flag library's own flags that read further files or the environment when set and
// would then change flags the file does not name.
bool isIndirectFlag(const std::string& name) {
    return name == "flagfile" || name == "fromenv" || name == "tryfromenv";
}

// The library prints doubles with 17 digits ("0.29999999999999999") where JSON prints the
// shortest form ("0.3"): the same number must not count as a change.
bool sameDouble(const gflags::CommandLineFlagInfo& flag, const json& value) {
    if (flag.type != "double" || !value.is_number()) return false;
    char* end = nullptr;
    const double current = std::strtod(flag.current_value.c_str(), &end);
    return end != flag.current_value.c_str() && *end == '\0' && current == value.get<double>();
}

std::string exceptionText(const std::string& prefix, const std::exception* e) {
    if (!e || std::string(e->what()).empty()) return prefix;
    return prefix + ": " + e->what();
}

void applyMember(const std::string& memberName, const json& value, std::vector<std::string>& messages) {
    const std::string name = withoutLeadingDashes(memberName);
    gflags::CommandLineFlagInfo flag;
    if (!gflags::GetCommandLineFlagInfo(name.c_str(), &flag)) {
        messages.push_back(name + ": unknown command, ignored");
        return;
    }
    if (!flag.is_default) {
        messages.push_back(name + ": already set from command line, ignored");
        return;
    }
    const auto text = valueText(value);
    if (!text) {
        messages.push_back(name + ": unsupported value type, ignored");
        return;
    }
    if (*text == flag.current_value || sameDouble(flag, value)) return;
    if (isIndirectFlag(name)) {
        messages.push_back(name + ": not accepted in a startup file, ignored");
        return;
    }
    if (gflags::SetCommandLineOption(name.c_str(), text->c_str()).empty()) {
        messages.push_back(fmt::format("{}: invalid value '{}', ignored", name, *text));
    } else {
        messages.push_back(fmt::format("{} = {}", name, *text));
    }
}

// Default value text of a flag as JSON: strings quoted; other types as the library prints
// them, quoted too if that is no JSON (a non-finite double), so the file always parses.
std::string defaultValueJson(const gflags::CommandLineFlagInfo& flag) {
    if (flag.type == "string" || !json::accept(flag.default_value)) return compactJson(json(flag.default_value));
    return flag.default_value;
}

std::string singleLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

}  // namespace

std::vector<std::string> readStartupFile(const std::filesystem::path& path) {
    try {
        const auto text = readText(path);
        if (!text) return {};
        const json root = parseWithComments(*text);
        if (root.is_discarded()) return {fmt::format("{}: invalid json, file ignored", path.string())};
        if (!root.is_object()) return {fmt::format("{}: root must be an object, file ignored", path.string())};

        std::vector<std::string> messages;
        for (const auto& [name, value] : root.items()) applyMember(name, value, messages);
        return messages;
    } catch (const std::exception& e) {
        return {exceptionText("startup file error, file ignored", &e)};
    } catch (...) {
        return {exceptionText("startup file error, file ignored", nullptr)};
    }
}

std::string syncStartupFile(const std::filesystem::path& path) {
    try {
        std::error_code ec;
        const bool existed = std::filesystem::exists(path, ec);

        std::map<std::string, json> members;
        if (existed) {
            const auto text = readText(path);
            if (!text) return fmt::format("{}: can't read, not updated", path.string());
            const json root = parseWithComments(*text);
            if (!root.is_object()) return fmt::format("{}: invalid json, not updated", path.string());
            for (const auto& [name, value] : root.items()) members[withoutLeadingDashes(name)] = value;
        }

        const std::vector<StartupFileEntry> entries = buildStartupFileEntries(members);
        size_t added = 0;
        for (const auto& entry : entries) {
            if (entry.category != kNotInThisBuild && !members.contains(entry.name)) ++added;
        }
        if (existed && added == 0) return "";

        if (!writeStartupFile(path, entries)) return fmt::format("{}: write failed", path.string());
        if (existed) return fmt::format("{}: added {} new commands", path.string(), added);
        return fmt::format("{}: created with {} commands", path.string(), entries.size());
    } catch (const std::exception& e) {
        return exceptionText("startup file sync error, skipped", &e);
    } catch (...) {
        return exceptionText("startup file sync error, skipped", nullptr);
    }
}

std::vector<StartupFileEntry> buildStartupFileEntries(const std::map<std::string, json>& members) {
    std::vector<StartupFileEntry> entries;
    std::set<std::string> flagNames;
    for (const CategorisedFlag& flag : listFlagsByCategory()) {
        const auto member = members.find(flag.info.name);
        std::string value = member != members.end() ? compactJson(member->second) : defaultValueJson(flag.info);
        entries.push_back({flag.category, flag.info.name, std::move(value), singleLine(flag.info.description)});
        flagNames.insert(flag.info.name);
    }
    for (const auto& [name, value] : members) {
        if (!flagNames.contains(name)) entries.push_back({kNotInThisBuild, name, compactJson(value), ""});
    }
    return entries;
}

bool writeStartupFile(const std::filesystem::path& path, const std::vector<StartupFileEntry>& entries) {
    AtomicFileWriter writer(path);
    if (!writer.isOpen()) return false;
    std::ostream& out = writer.stream();
    out << "{\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const StartupFileEntry& entry = entries[i];
        const bool newCategory = i == 0 ? !entry.category.empty() : entry.category != entries[i - 1].category;
        if (newCategory) out << "\n\t// ==================== " << entry.category << " ====================\n";
        // The name as a JSON string: a name kept from the file may hold quotes or backslashes.
        out << '\t' << compactJson(json(entry.name)) << ": " << entry.value;
        if (i + 1 < entries.size()) out << ',';
        if (!entry.comment.empty()) out << " // " << entry.comment;
        out << '\n';
    }
    out << "}\n";
    return writer.commit();
}

}  // namespace qv
