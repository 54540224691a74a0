#include "qvPhysicsQX/SetupUnits.h"

#include "CarSetupLimits.pb.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataPaths.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace qv {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

bool isRecord(const FieldDescriptor* field) { return field->message_type() == SetupSettingLimits::descriptor(); }

void setUnit(Message* record, const std::string& unit) { static_cast<SetupSettingLimits*>(record)->set_unit(unit); }

void applyUnits(Message& limits, const Message& units) {
    const auto* limitsType = limits.GetDescriptor();
    const auto* unitsType = units.GetDescriptor();
    if (limitsType->field_count() != unitsType->field_count() || limitsType->field_count() == 0) return;
    const auto* limitsReflection = limits.GetReflection();
    const auto* unitsReflection = units.GetReflection();
    for (int position = 0; position < limitsType->field_count(); ++position) {
        const FieldDescriptor* field = limitsType->field(position);
        const FieldDescriptor* unitField = unitsType->field(position);
        if (field->name() != unitField->name()) continue;
        if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (field->is_repeated() != unitField->is_repeated()) continue;
        const bool unitIsText = unitField->cpp_type() == FieldDescriptor::CPPTYPE_STRING;
        const bool unitIsMessage = unitField->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE;
        if (unitIsText && !isRecord(field)) continue;
        if (!unitIsText && !unitIsMessage) continue;

        if (field->is_repeated()) {
            const int count = limitsReflection->FieldSize(limits, field);
            const int unitCount = unitsReflection->FieldSize(units, unitField);
            if (unitCount < count || (unitIsMessage && count == 0)) continue;
            for (int k = 0; k < count; ++k) {
                Message* entry = limitsReflection->MutableRepeatedMessage(&limits, field, k);
                if (unitIsText) {
                    setUnit(entry, unitsReflection->GetRepeatedString(units, unitField, k));
                } else {
                    applyUnits(*entry, unitsReflection->GetRepeatedMessage(units, unitField, k));
                }
            }
        } else if (unitIsText) {
            setUnit(limitsReflection->MutableMessage(&limits, field), unitsReflection->GetString(units, unitField));
        } else {
            applyUnits(*limitsReflection->MutableMessage(&limits, field),
                       unitsReflection->GetMessage(units, unitField));
        }
    }
}

}  // namespace

std::filesystem::path setupUnitsPath() { return getCarsContentPath() / "common_phsx" / "setup_units.carsetupunits"; }

std::shared_ptr<const CarSetupDataUnits> loadSetupUnits(ResourceManager& resources) {
    const auto path = setupUnitsPath();
    if (!resources.exists(path)) return nullptr;
    return resources.loadMessage<CarSetupDataUnits>(path);
}

void applySetupUnits(CarSetupDataLimits& limits, const CarSetupDataUnits& units) { applyUnits(limits, units); }

}  // namespace qv
