#include "zoDuziviriVizere/CarRenderer.h"

#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

DEFINE_bool(no_unique_car_batches, false,
            "Disable car unique batches creation, meant to be used in editor when modifying materials applied to cars");
QV_FLAG_CATEGORY(no_unique_car_batches, "rendering");

namespace qv {

// Keyed by BaseMeshType: tyres, rims and blurred rims of fl, fr, rl, rr, then the cabin and devices.
const std::map<int32_t, NameId> CarRenderer::baseMeshParentNodes{
    {0, "TYRE_LF"},      {1, "TYRE_RF"},       {2, "TYRE_LR"},        {3, "TYRE_RR"},
    {4, "WHEEL_LF"},     {5, "WHEEL_RF"},      {6, "WHEEL_LR"},       {7, "WHEEL_RR"},
    {8, "WHEEL_LF"},     {9, "WHEEL_RF"},      {10, "WHEEL_LR"},      {11, "WHEEL_RR"},
    {12, "CAR_BODY"},    // Interior
    {13, "STEER_BASE"},  // SteeringWheel
    {14, "SEATBELT_ON"}, {15, "SEATBELT_OFF"},    // Seatbelt on, off
    {16, "SEATBELT_ON"}, {17, "SEATBELT_OFF"},    // Harness on, off: the seatbelt nodes
    {18, "SAFETY_NET_ON"}, {19, "SAFETY_NET_OFF"},
    {20, "CAR_BODY"},    {21, "CAR_BODY"},     {22, "CAR_BODY"},      {23, "CAR_BODY"},  // plates, driver, cable
    {24, "SUSP_LF"},     {25, "SUSP_RF"},      {26, "SUSP_LR"},       {27, "SUSP_RR"},   // calipers
    {28, "CAR_BODY"},    {29, "CAR_BODY"},     {30, "CAR_BODY"},      {31, "CAR_BODY"},  // race devices
};

// Keyed by ComponentType.
const std::map<int32_t, std::vector<NameId>> CarRenderer::componentNodeLists{
    {0, {"CAR_BODY"}},
    {1, {"STEER_BASE"}},
    {2, {"WHEEL_LF", "DISC_LF"}},
    {3, {"WHEEL_RF", "DISC_RF"}},
    {4, {"WHEEL_LR", "DISC_LR"}},
    {5, {"WHEEL_RR", "DISC_RR"}},
    {6, {"TYRE_LF", "SUSP_LF"}},
    {7, {"TYRE_RF", "SUSP_RF"}},
    {8, {"TYRE_LR", "SUSP_LR"}},
    {9, {"TYRE_RR", "SUSP_RR"}},
    {10, {"HUB_LF"}},
    {11, {"HUB_RF"}},
    {12, {"HUB_LR"}},
    {13, {"HUB_RR"}},
    {14, {"SUSP_STEER_LF"}},
    {15, {"SUSP_STEER_RF"}},
    {16, {"PAD_L", "PAD_R", "PAD_UP", "PAD_DW", "SHIFT_PAD_UP", "SHIFT_PAD_DW"}},
};

// Keyed by CarPartType: every value from 0 to 71 (the enumeration skips 33 and 34); parts
// without a node of their own hang from the root.
const std::map<int32_t, NameId> CarRenderer::carPartParentNodes = [] {
    std::map<int32_t, NameId> nodes;
    for (int32_t part = 0; part <= 71; ++part)
        if (part != 33 && part != 34) nodes[part] = NameId::empty();
    const std::pair<int32_t, NameId> named[] = {
        {23, "WHEEL_LF"},    {24, "WHEEL_RF"},     {25, "WHEEL_LR"},   {26, "WHEEL_RR"},    // rims
        {54, "WHEEL_LF"},    {55, "WHEEL_RF"},     {56, "WHEEL_LR"},   {57, "WHEEL_RR"},    // blurred rims
        {27, "TYRE_LF"},     {28, "TYRE_RF"},      {29, "TYRE_LR"},    {30, "TYRE_RR"},
        {58, "SUSP_LF"},     {59, "SUSP_RF"},      {60, "SUSP_LR"},    {61, "SUSP_RR"},     // calipers
        {62, "DISC_LF"},     {63, "DISC_RF"},      {64, "DISC_LR"},    {65, "DISC_RR"},
        {36, "STEER_BASE"},                                                                 // wheel and hub
        {48, "SEATBELT_ON"}, {50, "SEATBELT_ON"},  {49, "SEATBELT_OFF"}, {51, "SEATBELT_OFF"},  // seatbelt, harness
        {52, "SAFETY_NET_ON"}, {53, "SAFETY_NET_OFF"},
    };
    for (const auto& [part, node] : named) nodes[part] = node;
    return nodes;
}();

const std::array<NameId, 4> CarRenderer::wheelNodeNames{"WHEEL_LF", "WHEEL_RF", "WHEEL_LR", "WHEEL_RR"};

}  // namespace qv
