// A dynamic-track preset in the compressed form (one codec blob per tile), as a layout's
// ".dynamictrackpresetcompressed" file is loaded when its track is.
#include "DynamicTrackPresetImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::fuzz::importPresetFile<DynamicTrackPresetCompressedData>("layout.dynamictrackpresetcompressed", data, size);
    return 0;
}
