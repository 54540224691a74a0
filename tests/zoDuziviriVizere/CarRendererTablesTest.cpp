#include "zoDuziviriVizere/CarRenderer.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

std::string nodeText(const std::map<int32_t, NameId>& table, int32_t key) { return table.at(key).toString(); }

TEST(CarRendererTables, BaseMeshParentNodes) {
    const auto& nodes = CarRenderer::baseMeshParentNodes;
    ASSERT_EQ(nodes.size(), 32u);
    EXPECT_EQ(nodes.begin()->first, 0);
    EXPECT_EQ(nodes.count(32), 0u) << "BaseMeshType_Count";
    struct Case {
        int32_t type;
        const char* node;
        const char* what;
    };
    const Case cases[] = {
        {0, "TYRE_LF", "fl mesh on the LF node"},
        {2, "TYRE_LR", "rl mesh on the LR node"},
        {5, "WHEEL_RF", "rim"},
        {9, "WHEEL_RF", "blurred rim on the rim's node"},
        {12, "CAR_BODY", "interior"},
        {13, "STEER_BASE", "steering wheel"},
        {16, "SEATBELT_ON", "harness on uses the seatbelt node"},
        {17, "SEATBELT_OFF", "harness off uses the seatbelt node"},
        {19, "SAFETY_NET_OFF", "safety net off"},
        {22, "CAR_BODY", "driver"},
        {27, "SUSP_RR", "caliper on the suspension"},
        {31, "CAR_BODY", "race device 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nodeText(nodes, c.type), c.node);
    }
    EXPECT_EQ(nodes.at(16), nodes.at(14)) << "HarnessOn and SeatbeltOn give the same node";
}

TEST(CarRendererTables, ComponentNodeLists) {
    const auto& lists = CarRenderer::componentNodeLists;
    ASSERT_EQ(lists.size(), 17u);
    EXPECT_EQ(lists.count(17), 0u) << "ComponentType_Count";
    auto texts = [&](int32_t type) {
        std::vector<std::string> out;
        for (NameId id : lists.at(type)) out.push_back(id.toString());
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts(0), Texts({"CAR_BODY"}));
    EXPECT_EQ(texts(2), Texts({"WHEEL_LF", "DISC_LF"}));
    EXPECT_EQ(texts(8), Texts({"TYRE_LR", "SUSP_LR"}));
    EXPECT_EQ(texts(13), Texts({"HUB_RR"}));
    EXPECT_EQ(texts(15), Texts({"SUSP_STEER_RF"}));
    EXPECT_EQ(texts(16), Texts({"PAD_L", "PAD_R", "PAD_UP", "PAD_DW", "SHIFT_PAD_UP", "SHIFT_PAD_DW"}));
}

TEST(CarRendererTables, CarPartParentNodes) {
    const auto& nodes = CarRenderer::carPartParentNodes;
    ASSERT_EQ(nodes.size(), 70u);
    for (int32_t missing : {33, 34, 72, 100, 104, 300, 537}) {
        EXPECT_EQ(nodes.count(missing), 0u) << missing;
    }
    struct Case {
        int32_t part;
        const char* node;  // "" for the car's root
        const char* what;
    };
    const Case cases[] = {
        {0, "", "None"},
        {1, "", "exterior body hangs from the root"},
        {23, "WHEEL_LF", "rim FL"},
        {26, "WHEEL_RR", "rim RR"},
        {55, "WHEEL_RF", "blurred rim FR"},
        {29, "TYRE_LR", "tyre RL"},
        {58, "SUSP_LF", "caliper FL"},
        {65, "DISC_RR", "disc RR"},
        {36, "STEER_BASE", "steering wheel and hub"},
        {50, "SEATBELT_ON", "harness on"},
        {51, "SEATBELT_OFF", "harness off"},
        {52, "SAFETY_NET_ON", "safety net on"},
        {42, "", "Lumirank"},
        {47, "", "front plate"},
        {71, "", "exhaust"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nodeText(nodes, c.part), c.node);
    }
    size_t named = 0;
    for (const auto& [part, node] : nodes) named += node.isEmpty() ? 0 : 1;
    EXPECT_EQ(named, 27u) << "rims, blurred rims, tyres, calipers, discs, steering, belts and nets";
}

TEST(CarRendererTables, WheelNodesMatchTheRimNodes) {
    for (size_t wheel = 0; wheel < 4; ++wheel) {
        SCOPED_TRACE(wheel);
        EXPECT_EQ(CarRenderer::wheelNodeNames[wheel],
                  CarRenderer::baseMeshParentNodes.at(4 + static_cast<int32_t>(wheel)));
    }
    EXPECT_EQ(CarRenderer::wheelNodeNames[2].toString(), "WHEEL_LR");
}

}  // namespace
}  // namespace qv
