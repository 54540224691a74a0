#include "qvPhysicsQX/CarBehaviourRules.h"

#include <algorithm>

namespace qv {

CarLocation_Type carLocationFromZones(std::span<const PitlaneZoneEntries> pitlaneZones) {
    bool pitlane = false;
    bool entry = false;
    bool exit = false;
    for (const auto& zone : pitlaneZones) {
        if (zone.empty()) pitlane = true;
        for (const auto type : zone) {
            switch (type) {
                case ZoneData_Pitlane_Type_Entry:
                    entry = true;
                    break;
                case ZoneData_Pitlane_Type_Exit:
                    exit = true;
                    break;
                case ZoneData_Pitlane_Type_Main:
                    pitlane = true;
                    break;
                default:
                    break;
            }
        }
    }
    if (exit) return CarLocation_Type_Pitexit;
    if (entry) return CarLocation_Type_Pitentry;
    if (pitlane) return CarLocation_Type_Pitlane;
    return CarLocation_Type_Track;
}

CarStance aiDriverStance(int stance) {
    const bool passes = stance == CarStance_ErrorNoStance || stance == CarStance_StopWait_Engine_Off ||
                        stance == CarStance_StopWait || stance == CarStance_SlowdownForObstacle ||
                        (stance >= CarStance_RaceFormation && stance <= CarStance_RacePace);
    return passes ? static_cast<CarStance>(stance) : CarStance_RaceFullSend;
}

void applyLocationTarget(CarLocationTarget& target, const CarLocationTargetMessage& message) {
    target.set_type(message.location().type());
    if (message.location().type() == CarLocationTarget_Type_Pitbox) {
        target.mutable_parking_box()->Clear();
        target.set_duration_seconds(15);
        target.set_parking_stance(CarStance_StopWait);
    }
}

ActionRequestOutcome actionRequestOutcome(int requestedAction) {
    switch (requestedAction) {
        case CarActionRequest_Type_Retirement:
            return {true, CarStance_StopWait_Engine_Off, true};
        case CarActionRequest_Type_TeleportToPit_AndStay:
            return {true, CarStance_StopWait, true};
        case CarActionRequest_Type_TeleportToPit_AndRelaunch:
        case CarActionRequest_Type_TeleportToPit_AndRepair:
            return {true, std::nullopt, true};
        default:
            return {};
    }
}

bool sameCar(const PGUID& a, const PGUID& b) { return a.a() == b.a() && a.b() == b.b(); }

void setEngagementPair(google::protobuf::RepeatedPtrField<EngagementPair>& pairs, const PGUID& carA, const PGUID& carB,
                       EngagementStance stance) {
    EngagementPair* pair = nullptr;
    for (auto& candidate : pairs) {
        if ((sameCar(candidate.car_a(), carA) && sameCar(candidate.car_b(), carB)) ||
            (sameCar(candidate.car_a(), carB) && sameCar(candidate.car_b(), carA))) {
            pair = &candidate;
            break;
        }
    }
    if (pair == nullptr) pair = pairs.Add();
    *pair->mutable_car_a() = carA;
    *pair->mutable_car_b() = carB;
    pair->set_stance(stance);
}

namespace {

EngagementRelation relationOf(int stance, bool isCarA) {
    switch (stance) {
        case ENGAGEMENT_PASS_WHEN_FREE:
        case ENGAGEMENT_PASS_WHEN_FREE_BUILD_GAP:
            return EngagementRelation::PassWhenFree;
        case ENGAGEMENT_RACE_ALLOWS_PASS:
        case ENGAGEMENT_B_ALLOWS_PASS:
        case ENGAGEMENT_B_MOVES_ASIDE:
        case ENGAGEMENT_B_MOVES_ASIDE_NO_CROSSING:
        case ENGAGEMENT_B_MOVES_ASIDE_LIMPING:
            return isCarA ? EngagementRelation::HeYields : EngagementRelation::IYield;
        default:
            return EngagementRelation::Race;
    }
}

}  // namespace

EngagementReading readEngagement(std::span<const EngagementPair> pairs, const PGUID& self, const PGUID& opponent) {
    const EngagementPair* asCarA = nullptr;
    const EngagementPair* asCarB = nullptr;
    for (const auto& pair : pairs) {
        if (sameCar(pair.car_a(), self) && sameCar(pair.car_b(), opponent)) asCarA = &pair;
        if (sameCar(pair.car_b(), self) && sameCar(pair.car_a(), opponent)) asCarB = &pair;
    }
    const EngagementPair* chosen = asCarB != nullptr ? asCarB : asCarA;
    if (chosen == nullptr) return {};
    return {relationOf(chosen->stance(), chosen == asCarA), chosen->stance()};
}

void mergeEngagementStanceState(EngagementStanceState& stored, const EngagementStanceState& received) {
    stored.set_default_stance(received.default_stance());
    auto* pairs = stored.mutable_pairs();
    for (const auto& incoming : received.pairs()) {
        const auto match = std::find_if(pairs->begin(), pairs->end(), [&](const EngagementPair& pair) {
            return sameCar(pair.car_a(), incoming.car_a()) && sameCar(pair.car_b(), incoming.car_b());
        });
        if (incoming.stance() != received.default_stance()) {
            if (match != pairs->end()) {
                match->set_stance(incoming.stance());
            } else {
                *pairs->Add() = incoming;
            }
        } else if (match != pairs->end()) {
            pairs->erase(match);
        }
    }
    pairs->erase(std::remove_if(pairs->begin(), pairs->end(),
                                [&](const EngagementPair& pair) { return pair.stance() == stored.default_stance(); }),
                 pairs->end());
}

}  // namespace qv
