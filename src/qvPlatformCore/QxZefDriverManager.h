#pragma once
// Constants of the driver manager.

#include <string>

namespace qv {

// Names under which the driver manager keeps its records in the user data store.
extern const std::string kDriverAccountFileName;        // the driver account
extern const std::string kDriverProfileFileName;        // the driver profile
extern const std::string kPersonalSettingsFileName;     // the personal settings
extern const std::string kGarageFileName;               // the saved cars
extern const std::string kCustomFfbGainFileName;        // the custom force-feedback gains

}  // namespace qv
