#pragma once
// The setup page's records: one per setup value paired with its limit record, in the order
// of the page's sliders, each able to write its value back into the setup.

#include "CarSetupLimits.pb.h"
#include "qvPhysicsQX/SetupLimitSteps.h"

#include <span>
#include <string>
#include <vector>

class CarSetupData;

namespace google::protobuf {
class FieldDescriptor;
class Message;
}  // namespace google::protobuf

namespace qv {

struct SetupRecord {
    std::string name;    // field names on the path below the group, list index appended
    int wheel = -1;      // the suspensions, dampers or alignments entry; -1 for other groups
    float value = 0.0f;  // in the slider coordinate
    SetupSettingLimits limits;
    google::protobuf::Message* target = nullptr;  // the setup message holding the value
    const google::protobuf::FieldDescriptor* field = nullptr;
    int index = -1;  // the list entry, -1 for a single value

    // Records of heave-spring entries (4 and 5) are kept but neither shown nor written.
    bool isShown() const { return wheel < 4; }
    // "_FL", "_FR", "_RL" or "_RR" for wheels 0 to 3, nothing otherwise.
    std::string sliderName() const;
};

// Pairs the setup with the limits (by position and equal names; messages with different
// field counts pair nothing) in slider order: mechanical_balance, electronics, then for each
// wheel its suspensions, dampers and alignments entries, fuel_strategy, aero, and last the
// heave-spring entries. A list of records gets one record per limit entry that has a setup
// entry; a setup entry without limits pairs with a default record. The setup must outlive
// the records, which point into it. Nothing is written.
std::vector<SetupRecord> buildSetupRecords(CarSetupData& setup, const CarSetupDataLimits& limits);

// Writes every shown, modifiable record back: limited to its range, through its curve.
void commitSetupRecords(std::vector<SetupRecord>& records);

// Builds the records and commits them at once, as opening the page or loading a preset does.
std::vector<SetupRecord> openSetupRecords(CarSetupData& setup, const CarSetupDataLimits& limits);

// One slider per shown record, in order.
std::vector<SetupSlider> makeSetupSliders(const std::vector<SetupRecord>& records);

// The k-th slider value sets the k-th shown record (by position, not name); records without
// a slider keep their value. Then every record is committed.
void applySetupSliders(std::vector<SetupRecord>& records, std::span<const float> sliderValues);

}  // namespace qv
