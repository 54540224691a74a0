#pragma once
// Texts that identify this build in the log banner and the dump file names.

namespace qv {

const char* buildReleaseText();   // "0.9.1"
const char* buildVersionText();   // "0.9.1+release.6"
const char* buildRevisionText();  // 40 hexadecimal digits of the source revision
long long buildSteamAppId();
const char* buildDateText();  // as the compiler gives it, "Sep  7 2026"
const char* buildTimeText();  // "16:03:01"

}  // namespace qv
