#include "qvCommonMinimal/BuildInfo.h"

#ifndef QV_SOURCE_REVISION
#define QV_SOURCE_REVISION "0000000000000000000000000000000000000000"
#endif
#ifndef QV_STEAM_APPID
#define QV_STEAM_APPID 0
#endif

namespace qv {

const char* buildReleaseText() { return "0.9.1"; }
const char* buildVersionText() { return "0.9.1+release.6"; }
const char* buildRevisionText() { return QV_SOURCE_REVISION; }
long long buildSteamAppId() { return QV_STEAM_APPID; }
const char* buildDateText() { return __DATE__; }
const char* buildTimeText() { return __TIME__; }

}  // namespace qv
