#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarBehaviour.pb.h"
#include "qvProtobuf/DescriptorWalk.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using qv::test::bytes;

TEST(CarBehaviourSchema, FileFrameAndRegistration) {
    const auto* file = CarLocation::descriptor()->file();
    EXPECT_EQ(qv::test::dependencyNames(file), (std::vector<std::string>{"LogicScene.proto", "Math.proto"}));
    ASSERT_EQ(file->enum_type_count(), 2);
    EXPECT_EQ(file->enum_type(0), CarStance_descriptor());
    EXPECT_EQ(file->enum_type(1), EngagementStance_descriptor());
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("CarBehaviour.proto"), 8);

    // Channels dispatch these by their full names.
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    EXPECT_EQ(pool->FindMessageTypeByName("CarActionRequest.Message"), CarActionRequest_Message::descriptor());
    EXPECT_EQ(pool->FindMessageTypeByName("CarLocationTargetMessage"), CarLocationTargetMessage::descriptor());
    EXPECT_EQ(CarActionRequest::descriptor()->field_count(), 0);
    EXPECT_EQ(CarLocationTarget::descriptor()->FindFieldByName("parking_box")->message_type()->full_name(),
              "TransformData");
    EXPECT_TRUE(EngagementPair::descriptor()->IsReservedNumber(4));
    EXPECT_EQ(EngagementPair::descriptor()->reserved_range_count(), 1);
}

TEST(CarBehaviourSchema, EnumNumbersKeepTheirGaps) {
    struct Case {
        int number;
        bool valid;
    };
    for (const Case c : {Case{5, true}, Case{6, false}, Case{14, true}, Case{15, false}, Case{22, true},
                         Case{23, false}, Case{43, true}, Case{52, true}, Case{53, false}, Case{66, true},
                         Case{67, false}}) {
        EXPECT_EQ(CarStance_IsValid(c.number), c.valid) << c.number;
    }
    EXPECT_EQ(CarStance_Name(CarStance_RaceFullSend), "CarStance_RaceFullSend");
    EXPECT_EQ(static_cast<int>(CarStance_RaceFullSend), 63);
    EXPECT_EQ(static_cast<int>(CarStance_Pitlane_Phasing), 21);
    EXPECT_EQ(static_cast<int>(ENGAGEMENT_B_MOVES_ASIDE_LIMPING), 27);
    EXPECT_FALSE(EngagementStance_IsValid(21));
    EXPECT_EQ(CarLocation_Type_Name(CarLocation::Pitlane), "Pitlane");
    EXPECT_EQ(static_cast<int>(CarLocationTarget::Pitbox), 2);
    EXPECT_EQ(static_cast<int>(CarActionRequest::TeleportToPit_AndRepair), 7);
    EXPECT_FALSE(CarActionRequest_Type_IsValid(2));
}

// Enum fields are open: a number that no value names survives parsing and copying.
TEST(CarBehaviourSchema, UndeclaredEnumNumbersSurvive) {
    CarLocationTarget target;
    ASSERT_TRUE(target.ParseFromString(bytes({0x08, 0x09, 0x20, 0x07})));
    CarLocationTarget copy = target;
    EXPECT_EQ(static_cast<int>(copy.type()), 9);
    EXPECT_EQ(static_cast<int>(copy.parking_stance()), 7);
    EXPECT_EQ(copy.SerializeAsString(), bytes({0x08, 0x09, 0x20, 0x07}));

    EngagementPair pair;
    ASSERT_TRUE(pair.ParseFromString(bytes({0x18, 0x63})));
    EXPECT_EQ(static_cast<int>(pair.stance()), 99);
}

TEST(CarBehaviourSchema, ProtocFixturesRoundTrip) {
    qv::test::expectProtocRoundTrip("EngagementStanceState", "CarBehaviour.proto", R"pb(
        pairs { car_a { a: 1 b: 2 } car_b { a: 3 b: 4 } stance: ENGAGEMENT_B_MOVES_ASIDE }
        pairs { car_a { a: 3 b: 4 } car_b { a: 1 b: 2 } stance: ENGAGEMENT_RACE_HARD }
        default_stance: ENGAGEMENT_RACE
    )pb");
    qv::test::expectProtocRoundTrip("CarLocationTargetMessage", "CarBehaviour.proto", R"pb(
        location { type: Pitbox duration_seconds: 15 parking_box {} parking_stance: CarStance_StopWait }
        car_id { a: 5 b: 6 }
    )pb");
}

}  // namespace
