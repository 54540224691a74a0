#include "zoDuziviriVizere/TrafficVehicleRenderer.h"

namespace qv {

namespace trafficcarnames {
const NameId FrontLights = "FrontLights";
const NameId BackLights = "BackLights";
const NameId Indicator = "Indicator";
const NameId Red_Basecolor = "Red_Basecolor";
}  // namespace trafficcarnames

const std::map<int32_t, std::vector<NameId>> trafficVehicleNodeNameTable{
    {0, {"Body"}}, {1, {"LF"}}, {2, {"RF"}}, {3, {"LR"}}, {4, {"RR"}},
};

}  // namespace qv
