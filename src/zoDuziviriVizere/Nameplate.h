#pragma once
// Constants of the driver name plates drawn above the cars.

#include "qvCommon/NameId.h"

namespace qv::nameplatenames {

// Parameters of the "NameplateMaterial" material.
extern const NameId NumEntries;         // entries in the names texture
extern const NameId NameIndex;          // the entry to show
extern const NameId FadingEnabled;
extern const NameId FadingDistance;
extern const NameId FadingExponent;
extern const NameId EmissiveIntensity;
extern const NameId UVWidthPerc;        // width of one entry, as a share of the texture

}  // namespace qv::nameplatenames
