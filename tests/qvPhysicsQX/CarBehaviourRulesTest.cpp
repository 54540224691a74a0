// Locations, stances, targets, action requests and engagement pairs between cars.
#include "qvPhysicsQX/CarBehaviourRules.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

PGUID car(uint64_t a, uint64_t b = 0) {
    PGUID id;
    id.set_a(a);
    id.set_b(b);
    return id;
}

EngagementPair pair(uint64_t a, uint64_t b, EngagementStance stance) {
    EngagementPair result;
    *result.mutable_car_a() = car(a);
    *result.mutable_car_b() = car(b);
    result.set_stance(stance);
    return result;
}

TEST(CarBehaviourRules, LocationFromZones) {
    using P = ZoneData_Pitlane_Type;
    struct Case {
        const char* what;
        std::vector<PitlaneZoneEntries> zones;
        CarLocation_Type location;
    };
    const Case cases[] = {
        {"entry and main",
         {{P::ZoneData_Pitlane_Type_Entry, P::ZoneData_Pitlane_Type_Main}},
         CarLocation_Type_Pitentry},
        {"exit and main", {{P::ZoneData_Pitlane_Type_Exit, P::ZoneData_Pitlane_Type_Main}}, CarLocation_Type_Pitexit},
        {"exit beats entry across zones",
         {{P::ZoneData_Pitlane_Type_Entry}, {P::ZoneData_Pitlane_Type_Exit}},
         CarLocation_Type_Pitexit},
        {"main only", {{P::ZoneData_Pitlane_Type_Main}}, CarLocation_Type_Pitlane},
        {"zone without entries", {{}}, CarLocation_Type_Pitlane},
        {"average only", {{P::ZoneData_Pitlane_Type_Average}}, CarLocation_Type_Track},
        {"no pit-lane zone", {}, CarLocation_Type_Track},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(carLocationFromZones(c.zones), c.location);
    }
}

TEST(CarBehaviourRules, AiDriverStance) {
    for (int stance : {21, 3, 40, 99, -1}) EXPECT_EQ(aiDriverStance(stance), CarStance_RaceFullSend) << stance;
    for (int stance : {0, 1, 2, 5, 60, 62, 66}) EXPECT_EQ(aiDriverStance(stance), stance) << stance;
}

TEST(CarBehaviourRules, LocationTargets) {
    CarLocationTarget target;
    target.set_duration_seconds(3);
    target.set_parking_stance(CarStance_RaceFullSend);
    target.mutable_parking_box()->mutable_position()->set_x(4.0f);

    CarLocationTargetMessage message;
    message.mutable_location()->set_type(CarLocationTarget_Type_IdealLine);
    message.mutable_location()->set_duration_seconds(99);
    applyLocationTarget(target, message);
    EXPECT_EQ(target.duration_seconds(), 3);  // only the type changes
    EXPECT_EQ(target.parking_box().position().x(), 4.0f);

    message.mutable_location()->set_type(CarLocationTarget_Type_Pitbox);
    message.mutable_location()->set_parking_stance(CarStance_RaceWarmup);
    applyLocationTarget(target, message);
    EXPECT_EQ(target.type(), CarLocationTarget_Type_Pitbox);
    EXPECT_EQ(target.duration_seconds(), 15);
    EXPECT_EQ(target.parking_stance(), CarStance_StopWait);
    EXPECT_TRUE(target.has_parking_box());
    EXPECT_FALSE(target.parking_box().has_position());
}

TEST(CarBehaviourRules, ActionRequests) {
    EXPECT_EQ(actionRequestOutcome(CarActionRequest_Type_Retirement).stance, CarStance_StopWait_Engine_Off);
    EXPECT_EQ(actionRequestOutcome(CarActionRequest_Type_TeleportToPit_AndStay).stance, CarStance_StopWait);
    const auto relaunch = actionRequestOutcome(CarActionRequest_Type_TeleportToPit_AndRelaunch);
    EXPECT_TRUE(relaunch.handled);
    EXPECT_FALSE(relaunch.stance.has_value());
    EXPECT_TRUE(relaunch.teleportToPit);
    for (int undeclared : {0, 2, 4, 8}) {
        const auto outcome = actionRequestOutcome(undeclared);
        EXPECT_FALSE(outcome.handled) << undeclared;
        EXPECT_FALSE(outcome.teleportToPit) << undeclared;
    }
}

TEST(CarBehaviourRules, PairsAreSetOncePerCarList) {
    google::protobuf::RepeatedPtrField<EngagementPair> pairs;
    setEngagementPair(pairs, car(1), car(2), ENGAGEMENT_RACE);
    setEngagementPair(pairs, car(2), car(1), ENGAGEMENT_B_ALLOWS_PASS);
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].car_a().a(), 2u);
    EXPECT_EQ(pairs[0].stance(), ENGAGEMENT_B_ALLOWS_PASS);
    // Both halves name a car.
    setEngagementPair(pairs, car(2, 7), car(1), ENGAGEMENT_RACE);
    EXPECT_EQ(pairs.size(), 2);
}

TEST(CarBehaviourRules, ReadingPairs) {
    const std::vector<EngagementPair> pairs = {pair(1, 2, ENGAGEMENT_B_ALLOWS_PASS), pair(3, 1, ENGAGEMENT_RACE)};
    EXPECT_EQ(readEngagement(pairs, car(1), car(2)).relation, EngagementRelation::HeYields);
    EXPECT_EQ(readEngagement(pairs, car(2), car(1)).relation, EngagementRelation::IYield);
    EXPECT_EQ(readEngagement(pairs, car(1), car(3)).relation, EngagementRelation::Race);
    const auto none = readEngagement(pairs, car(1), car(9));
    EXPECT_EQ(none.relation, EngagementRelation::Race);
    EXPECT_EQ(none.stance, ENGAGEMENT_RACE);

    // A pair naming the car as B wins over one naming it as A.
    const std::vector<EngagementPair> both = {pair(2, 1, ENGAGEMENT_PASS_WHEN_FREE),
                                              pair(1, 2, ENGAGEMENT_B_MOVES_ASIDE)};
    EXPECT_EQ(readEngagement(both, car(1), car(2)).relation, EngagementRelation::PassWhenFree);

    EngagementPair undeclared = pair(1, 2, ENGAGEMENT_RACE);
    undeclared.set_stance(static_cast<EngagementStance>(42));
    EXPECT_EQ(readEngagement(std::vector{undeclared}, car(1), car(2)).relation, EngagementRelation::Race);
}

TEST(CarBehaviourRules, StanceStateMerge) {
    EngagementStanceState stored;
    *stored.add_pairs() = pair(1, 2, ENGAGEMENT_B_ALLOWS_PASS);
    *stored.add_pairs() = pair(3, 4, ENGAGEMENT_RACE);
    *stored.add_pairs() = pair(5, 6, ENGAGEMENT_PASS_WHEN_FREE);

    EngagementStanceState received;
    received.set_default_stance(ENGAGEMENT_RACE);                  // removes (3, 4) though it is not listed
    *received.add_pairs() = pair(2, 1, ENGAGEMENT_B_MOVES_ASIDE);  // (B, A) does not match (A, B)
    *received.add_pairs() = pair(5, 6, ENGAGEMENT_RACE);           // equal to the default: removed
    mergeEngagementStanceState(stored, received);

    EXPECT_EQ(stored.default_stance(), ENGAGEMENT_RACE);
    ASSERT_EQ(stored.pairs_size(), 2);
    EXPECT_EQ(stored.pairs(0).car_a().a(), 1u);
    EXPECT_EQ(stored.pairs(0).stance(), ENGAGEMENT_B_ALLOWS_PASS);
    EXPECT_EQ(stored.pairs(1).car_a().a(), 2u);
    EXPECT_EQ(stored.pairs(1).stance(), ENGAGEMENT_B_MOVES_ASIDE);

    EngagementStanceState update;
    update.set_default_stance(ENGAGEMENT_RACE);
    *update.add_pairs() = pair(1, 2, ENGAGEMENT_PASS_WHEN_FREE);
    mergeEngagementStanceState(stored, update);
    EXPECT_EQ(stored.pairs(0).stance(), ENGAGEMENT_PASS_WHEN_FREE);
    EXPECT_EQ(stored.pairs_size(), 2);
}

}  // namespace
}  // namespace qv
