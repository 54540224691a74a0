// Display names of key and mouse codes for the controls screens.

#include "platform/KeyboardLayout.h"
#include "qvCommon/StringUtils.h"

namespace qv {

namespace {

struct FixedKeyName {
    int code;
    const char* name;
};

// Mouse buttons have no scan code; the other keys here would be named after their
// numeric-keypad twins by the layout service, which only sees the scan code.
constexpr FixedKeyName kFixedKeyNames[] = {
    {1, "Left M.Button"},  {2, "Right M.Button"}, {4, "Middle M.Button"}, {5, "X1 M.Button"},
    {6, "X2 M.Button"},    {33, "Pg Up"},         {34, "Pg Down"},        {35, "End"},
    {36, "Home"},          {37, "Arrow Left"},    {38, "Arrow Up"},       {39, "Arrow Right"},
    {40, "Arrow Down"},    {45, "Ins"},           {46, "Del"},            {91, "L Win"},
    {92, "R Win"},         {93, "Apps"},          {111, "Num /"},         {144, "Num Lock"},
    {162, "L Ctrl"},       {163, "R Ctrl"},       {164, "L Alt"},         {165, "R Alt"},
    {99999, "M.Wheel Down"}, {100001, "M.Wheel Up"},
};

}  // namespace

std::string keyName(int keyCode) {
    for (const FixedKeyName& key : kFixedKeyNames)
        if (key.code == keyCode) return key.name;
    return platform::virtualKeyName(static_cast<uint8_t>(keyCode & 0xFF));
}

}  // namespace qv
