#include "qvPhysicsQX/SetupPageRecords.h"

#include "CarSetup.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <array>

namespace qv {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

constexpr int kWheelCount = 4;

bool isRecordField(const FieldDescriptor* field) {
    return field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE &&
           field->message_type() == SetupSettingLimits::descriptor();
}

float storedValue(const Message& target, const FieldDescriptor* field, int index) {
    const auto* reflection = target.GetReflection();
    return index < 0 ? reflection->GetFloat(target, field) : reflection->GetRepeatedFloat(target, field, index);
}

void addRecord(std::vector<SetupRecord>& records, std::string name, int wheel, const SetupSettingLimits& limits,
               Message& target, const FieldDescriptor* field, int index) {
    SetupRecord record;
    record.name = std::move(name);
    record.wheel = wheel;
    record.limits = limits;
    record.target = &target;
    record.field = field;
    record.index = index;
    record.value = setupSliderCoordinate(limits, storedValue(target, field, index));
    records.push_back(std::move(record));
}

void pairMessages(std::vector<SetupRecord>& records, Message& setup, const Message& limits, const std::string& prefix,
                  int wheel) {
    const auto* setupType = setup.GetDescriptor();
    const auto* limitsType = limits.GetDescriptor();
    if (setupType->field_count() != limitsType->field_count() || setupType->field_count() == 0) return;
    const auto* setupReflection = setup.GetReflection();
    const auto* limitsReflection = limits.GetReflection();
    for (int position = 0; position < setupType->field_count(); ++position) {
        const FieldDescriptor* field = setupType->field(position);
        const FieldDescriptor* limitsField = limitsType->field(position);
        if (field->name() != limitsField->name()) continue;
        if (limitsField->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (field->is_repeated() != limitsField->is_repeated()) continue;
        const std::string name = prefix + field->name();
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT && isRecordField(limitsField)) {
            if (!field->is_repeated()) {
                addRecord(records, name, wheel,
                          static_cast<const SetupSettingLimits&>(limitsReflection->GetMessage(limits, limitsField)),
                          setup, field, -1);
                continue;
            }
            // One record per limit entry; a limit entry beyond the setup's list has no value.
            const int count =
                std::min(limitsReflection->FieldSize(limits, limitsField), setupReflection->FieldSize(setup, field));
            for (int k = 0; k < count; ++k) {
                addRecord(records, name + std::to_string(k), wheel,
                          static_cast<const SetupSettingLimits&>(
                              limitsReflection->GetRepeatedMessage(limits, limitsField, k)),
                          setup, field, k);
            }
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !field->is_repeated() &&
                   !isRecordField(limitsField)) {
            pairMessages(records, *setupReflection->MutableMessage(&setup, field),
                         limitsReflection->GetMessage(limits, limitsField), name, wheel);
        }
    }
}

template <typename Setting, typename Limits>
void pairEntry(std::vector<SetupRecord>& records, google::protobuf::RepeatedPtrField<Setting>& entries,
               const google::protobuf::RepeatedPtrField<Limits>& limits, int entry) {
    if (entry >= entries.size()) return;
    const Limits& entryLimits = entry < limits.size() ? limits.Get(entry) : Limits::default_instance();
    pairMessages(records, *entries.Mutable(entry), entryLimits, "", entry);
}

}  // namespace

std::string SetupRecord::sliderName() const {
    static constexpr std::array<const char*, kWheelCount> kSuffixes = {"_FL", "_FR", "_RL", "_RR"};
    return wheel >= 0 && wheel < kWheelCount ? name + kSuffixes[static_cast<size_t>(wheel)] : name;
}

std::vector<SetupRecord> buildSetupRecords(CarSetupData& setup, const CarSetupDataLimits& limits) {
    std::vector<SetupRecord> records;
    pairMessages(records, *setup.mutable_mechanical_balance(), limits.mechanical_balance(), "", -1);
    pairMessages(records, *setup.mutable_electronics(), limits.electronics(), "", -1);
    for (int wheel = 0; wheel < kWheelCount; ++wheel) {
        pairEntry(records, *setup.mutable_suspensions(), limits.suspensions(), wheel);
        pairEntry(records, *setup.mutable_dampers(), limits.dampers(), wheel);
        pairEntry(records, *setup.mutable_alignments(), limits.alignments(), wheel);
    }
    pairMessages(records, *setup.mutable_fuel_strategy(), limits.fuel_strategy(), "", -1);
    pairMessages(records, *setup.mutable_aero(), limits.aero(), "", -1);
    for (int entry = kWheelCount; entry < setup.suspensions_size() || entry < setup.dampers_size(); ++entry) {
        pairEntry(records, *setup.mutable_suspensions(), limits.suspensions(), entry);
        pairEntry(records, *setup.mutable_dampers(), limits.dampers(), entry);
    }
    return records;
}

void commitSetupRecords(std::vector<SetupRecord>& records) {
    for (auto& record : records) {
        if (!record.isShown()) continue;
        float stored = 0.0f;
        if (!commitSetupValue(record.limits, record.value, &stored)) continue;
        const auto* reflection = record.target->GetReflection();
        if (record.index < 0) {
            reflection->SetFloat(record.target, record.field, stored);
        } else {
            reflection->SetRepeatedFloat(record.target, record.field, record.index, stored);
        }
    }
}

std::vector<SetupRecord> openSetupRecords(CarSetupData& setup, const CarSetupDataLimits& limits) {
    auto records = buildSetupRecords(setup, limits);
    commitSetupRecords(records);
    return records;
}

std::vector<SetupSlider> makeSetupSliders(const std::vector<SetupRecord>& records) {
    std::vector<SetupSlider> sliders;
    for (const auto& record : records) {
        if (record.isShown()) sliders.push_back(makeSetupSlider(record.limits, record.value, record.sliderName()));
    }
    return sliders;
}

void applySetupSliders(std::vector<SetupRecord>& records, std::span<const float> sliderValues) {
    size_t slider = 0;
    for (auto& record : records) {
        if (!record.isShown()) continue;
        if (slider >= sliderValues.size()) break;
        record.value = setupValueFromSlider(record.limits, sliderValues[slider++]);
    }
    commitSetupRecords(records);
}

}  // namespace qv
