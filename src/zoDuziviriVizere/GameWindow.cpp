#include "zoDuziviriVizere/GameWindow.h"

#include <gflags/gflags.h>

DECLARE_bool(vr);
DECLARE_bool(stereo);

namespace qv {

const std::string kVideoSettingsRecordName = "video";
const std::string kVrVideoSettingsRecordName = "vr";

const std::string& videoSettingsRecordNameFor(bool vr, bool stereo) {
    return vr || stereo ? kVrVideoSettingsRecordName : kVideoSettingsRecordName;
}

const std::string& getVideoSettingsName() {
    static const std::string& name = videoSettingsRecordNameFor(FLAGS_vr, FLAGS_stereo);
    return name;
}

}  // namespace qv
