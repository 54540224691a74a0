// The driver manager: account, profile, personal settings and garage of the local driver.
#include "qvPlatformCore/QxZefDriverManager.h"

#include <gflags/gflags.h>

DEFINE_string(profile_id, "", "profile id");

namespace qv {

const std::string kDriverAccountFileName = "account";
const std::string kDriverProfileFileName = "profile";
const std::string kPersonalSettingsFileName = "personal_settings";
const std::string kGarageFileName = "garage";
const std::string kCustomFfbGainFileName = "custom_ffb_gain";

}  // namespace qv
