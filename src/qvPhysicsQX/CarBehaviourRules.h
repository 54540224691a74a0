#pragma once
// Rules over the car behaviour vocabulary: a car's location from the pit-lane zones it is
// in, how the AI driver reads a stance, location targets, action requests and the
// engagement pairs between cars.

#include "CarBehaviour.pb.h"
#include "Scene.pb.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <optional>
#include <span>
#include <vector>

namespace qv {

// The entries of one pit-lane zone the car is in; an empty list is a zone without entries.
using PitlaneZoneEntries = std::vector<ZoneData_Pitlane_Type>;

// Pitexit over Pitentry over Pitlane; Track when no zone gives any of them. Entry gives
// Pitentry, Exit Pitexit, Main Pitlane, Average nothing; a zone without entries Pitlane.
CarLocation_Type carLocationFromZones(std::span<const PitlaneZoneEntries> pitlaneZones);

// The stance as the AI driver reads it: 0, 1, 2, 5 and 60 to 66 pass, every other value
// (undeclared ones included) reads as CarStance_RaceFullSend.
CarStance aiDriverStance(int stance);

// Takes over the message's target type; a pit-box target also gets an empty parking
// transform, 15 s and CarStance_StopWait. Other fields are left as they were.
void applyLocationTarget(CarLocationTarget& target, const CarLocationTargetMessage& message);

struct ActionRequestOutcome {
    bool handled = false;             // false: the request is ignored, nothing is sent
    std::optional<CarStance> stance;  // the car's new stance, when it changes
    bool teleportToPit = false;
};
// Retirement: engine off; stay: stop and wait; relaunch and repair keep the stance; each of
// them teleports the car to its pit. Undefined and undeclared values are not handled.
ActionRequestOutcome actionRequestOutcome(int requestedAction);

bool sameCar(const PGUID& a, const PGUID& b);

// Sets the pair of A and B in a car's list: a pair of the same two cars in either order is
// reused, otherwise one is added; car_a becomes A, car_b B.
void setEngagementPair(google::protobuf::RepeatedPtrField<EngagementPair>& pairs, const PGUID& carA, const PGUID& carB,
                       EngagementStance stance);

enum class EngagementRelation { Race, PassWhenFree, HeYields, IYield };

struct EngagementReading {
    EngagementRelation relation = EngagementRelation::Race;
    int stance = ENGAGEMENT_RACE;
};
// How a car races an opponent by the pairs naming both: a pair in which the car is car B is
// taken before one in which it is car A, otherwise the later one. Without a pair, or with
// an undeclared stance, race.
EngagementReading readEngagement(std::span<const EngagementPair> pairs, const PGUID& self, const PGUID& opponent);

// Merges a received state into the stored one: the default is taken over; a received pair
// whose stance differs from that default updates the stored pair of the same car_a and car_b
// (in that order) or is added, one equal to the default removes it. Afterwards every stored
// pair equal to the default is removed, keeping the others' order.
void mergeEngagementStanceState(EngagementStanceState& stored, const EngagementStanceState& received);

}  // namespace qv
