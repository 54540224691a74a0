// A dynamic-track preset in the raw form (one record per patch).
#include "DynamicTrackPresetImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::fuzz::importPresetFile<DynamicTrackPresetData>("layout.dynamictrackpreset", data, size);
    return 0;
}
