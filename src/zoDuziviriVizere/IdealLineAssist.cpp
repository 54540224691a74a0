#include "zoDuziviriVizere/IdealLineAssist.h"

namespace qv::ideallinenames {

const NameId EmissiveColor = "EmissiveColor";
const NameId EmissiveIntensity = "EmissiveIntensity";
const NameId ElevationDistance = "ElevationDistance";
const NameId FarElevation = "FarElevation";

}  // namespace qv::ideallinenames
