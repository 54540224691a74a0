#include "zoDuziviriVizere/VehicleSystem.h"

namespace qv {

const std::string kVehicleStateLegend = "R A I N G X P";

}  // namespace qv
