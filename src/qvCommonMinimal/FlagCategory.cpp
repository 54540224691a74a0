#include "qvCommonMinimal/FlagCategory.h"

namespace qv {

std::map<std::string, std::string>& getFlagCategoryMap() {
    static std::map<std::string, std::string> map;
    return map;
}

void flagCategoryRegister(const std::string& flagName, const std::string& category) {
    getFlagCategoryMap()[flagName] = category;
}

registerFlagCategory::registerFlagCategory(const char* flagName, const char* category) {
    flagCategoryRegister(flagName, category);
}

}  // namespace qv
