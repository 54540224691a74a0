#include "qvPhysicsQX/SetupPresetValidation.h"

#include "CarSetup.pb.h"
#include "CarSetupLimits.pb.h"
#include "qvPhysicsQX/SetupLimitSteps.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>

namespace qv {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

constexpr int kWheelCount = 4;

// The limits field at the same declaration position, when it holds messages.
const FieldDescriptor* pairedLimitsField(const Message* limits, int position) {
    if (limits == nullptr) return nullptr;
    const auto* descriptor = limits->GetDescriptor();
    if (position >= descriptor->field_count()) return nullptr;
    const FieldDescriptor* field = descriptor->field(position);
    return field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE ? field : nullptr;
}

const SetupSettingLimits* asRecord(const Message& message) {
    if (message.GetDescriptor() != SetupSettingLimits::descriptor()) return nullptr;
    return static_cast<const SetupSettingLimits*>(&message);
}

float validatedValue(const SetupSettingLimits* record, float value, float defaultValue) {
    if (record == nullptr || !record->is_modifiable()) return defaultValue;
    return limitToSetupRange(*record, value);
}

void validateMessage(Message& preset, const Message* limits, const Message& defaults) {
    const auto* descriptor = preset.GetDescriptor();
    const auto* reflection = preset.GetReflection();
    const auto* defaultsReflection = defaults.GetReflection();
    const auto* limitsReflection = limits != nullptr ? limits->GetReflection() : nullptr;
    for (int position = 0; position < descriptor->field_count(); ++position) {
        const FieldDescriptor* field = descriptor->field(position);
        const FieldDescriptor* limitsField = pairedLimitsField(limits, position);
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
            if (field->is_repeated()) {
                const int count = reflection->FieldSize(preset, field);
                const int recordCount = limitsField != nullptr && limitsField->is_repeated()
                                            ? limitsReflection->FieldSize(*limits, limitsField)
                                            : 0;
                const int defaultCount = defaultsReflection->FieldSize(defaults, field);
                for (int k = 0; k < count; ++k) {
                    const SetupSettingLimits* record =
                        k < recordCount ? asRecord(limitsReflection->GetRepeatedMessage(*limits, limitsField, k))
                                        : nullptr;
                    const float defaultValue =
                        k < defaultCount ? defaultsReflection->GetRepeatedFloat(defaults, field, k) : 0.0f;
                    reflection->SetRepeatedFloat(
                        &preset, field, k,
                        validatedValue(record, reflection->GetRepeatedFloat(preset, field, k), defaultValue));
                }
            } else {
                const SetupSettingLimits* record = limitsField != nullptr && !limitsField->is_repeated()
                                                       ? asRecord(limitsReflection->GetMessage(*limits, limitsField))
                                                       : nullptr;
                reflection->SetFloat(&preset, field,
                                     validatedValue(record, reflection->GetFloat(preset, field),
                                                    defaultsReflection->GetFloat(defaults, field)));
            }
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !field->is_repeated()) {
            const Message* nestedLimits = limitsField != nullptr && !limitsField->is_repeated()
                                              ? &limitsReflection->GetMessage(*limits, limitsField)
                                              : nullptr;
            validateMessage(*reflection->MutableMessage(&preset, field), nestedLimits,
                            defaultsReflection->GetMessage(defaults, field));
        }
    }
}

template <typename Setting, typename Limits>
void validateWheelEntries(google::protobuf::RepeatedPtrField<Setting>& entries,
                          const google::protobuf::RepeatedPtrField<Limits>& limits,
                          const google::protobuf::RepeatedPtrField<Setting>& defaults) {
    const int count = std::min(entries.size(), kWheelCount);
    for (int i = 0; i < count; ++i) {
        const Setting& defaultEntry = i < defaults.size() ? defaults.Get(i) : Setting::default_instance();
        validateMessage(*entries.Mutable(i), i < limits.size() ? &limits.Get(i) : nullptr, defaultEntry);
    }
}

}  // namespace

void validateSetupPreset(CarSetupData& preset, const CarSetupDataLimits& limits, const CarSetupData& defaultSetup) {
    validateMessage(*preset.mutable_mechanical_balance(), &limits.mechanical_balance(),
                    defaultSetup.mechanical_balance());
    validateMessage(*preset.mutable_aero(), &limits.aero(), defaultSetup.aero());
    validateMessage(*preset.mutable_fuel_strategy(), &limits.fuel_strategy(), defaultSetup.fuel_strategy());
    validateMessage(*preset.mutable_electronics(), &limits.electronics(), defaultSetup.electronics());
    validateWheelEntries(*preset.mutable_alignments(), limits.alignments(), defaultSetup.alignments());
    validateWheelEntries(*preset.mutable_suspensions(), limits.suspensions(), defaultSetup.suspensions());
    validateWheelEntries(*preset.mutable_dampers(), limits.dampers(), defaultSetup.dampers());
}

bool normalizeLoadedSetupPreset(CarSetupData& preset, const CarSetupDataLimits& limits,
                                const CarSetupData& defaultSetup) {
    if (preset.version() == kSavedSetupVersion) return false;
    validateSetupPreset(preset, limits, defaultSetup);
    return true;
}

void prepareSetupForSaving(CarSetupData& setup) { setup.set_version(kSavedSetupVersion); }

}  // namespace qv
