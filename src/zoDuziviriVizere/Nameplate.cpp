#include "zoDuziviriVizere/Nameplate.h"

namespace qv::nameplatenames {

const NameId NumEntries = "NumEntries";
const NameId NameIndex = "NameIndex";
const NameId FadingEnabled = "FadingEnabled";
const NameId FadingDistance = "FadingDistance";
const NameId FadingExponent = "FadingExponent";
const NameId EmissiveIntensity = "EmissiveIntensity";
const NameId UVWidthPerc = "UVWidthPerc";

}  // namespace qv::nameplatenames
