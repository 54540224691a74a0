#pragma once
// The process-wide map from flag name to category, filled during static initialisation.

#include <map>
#include <string>

namespace qv {

// The registry, created on first use so any static initialiser can register.
std::map<std::string, std::string>& getFlagCategoryMap();

// Sets the category of a flag name; the last registration wins.
void flagCategoryRegister(const std::string& flagName, const std::string& category);

// Static registration object: one per categorised flag, beside the flag's definition.
struct registerFlagCategory {
    registerFlagCategory(const char* flagName, const char* category);
};

}  // namespace qv

// Files a flag under a category at static initialisation: QV_FLAG_CATEGORY(no_intro, "startup");
#define QV_FLAG_CATEGORY(flag, category) \
    static const ::qv::registerFlagCategory qvFlagCategory_##flag(#flag, category)
