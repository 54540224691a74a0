#include "qvCommon/ReflectionHelpers.h"

#include "qvCommon/AnyTypeUrl.h"

#include "Options.pb.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace qv {

namespace gpb = google::protobuf;

namespace {

bool isMessageField(const gpb::FieldDescriptor* field) {
  return field->cpp_type() == gpb::FieldDescriptor::CPPTYPE_MESSAGE;
}

void populate(gpb::Message* message, bool addRepeatedElements, std::vector<const gpb::Descriptor*>& filling) {
  const gpb::Descriptor* type = message->GetDescriptor();
  const gpb::Reflection* reflection = message->GetReflection();
  filling.push_back(type);
  const auto descend = [&](gpb::Message* sub) {
    if (std::find(filling.begin(), filling.end(), sub->GetDescriptor()) == filling.end()) {
      populate(sub, addRepeatedElements, filling);
    }
  };
  for (int i = 0; i < type->field_count(); ++i) {
    const gpb::FieldDescriptor* field = type->field(i);
    if (!isMessageField(field)) {
      continue;
    }
    if (!field->is_repeated()) {
      descend(reflection->MutableMessage(message, field));
    } else if (addRepeatedElements) {
      descend(reflection->AddMessage(message, field));
    }
  }
  filling.pop_back();
}

bool searchContentPath(const gpb::Descriptor* type, std::unordered_set<const gpb::Descriptor*>& seen) {
  if (!seen.insert(type).second) {
    return false;  // already searched, or being searched further up
  }
  for (int i = 0; i < type->field_count(); ++i) {
    const gpb::FieldDescriptor* field = type->field(i);
    if (isMessageField(field)) {
      const gpb::Descriptor* fieldType = field->message_type();
      if (field->is_map()) {
        for (int k = 0; k < fieldType->field_count(); ++k) {
          const gpb::FieldDescriptor* entryField = fieldType->field(k);
          if (isMessageField(entryField) && searchContentPath(entryField->message_type(), seen)) {
            return true;
          }
        }
      } else if (searchContentPath(fieldType, seen)) {
        return true;
      }
    } else if (field->cpp_type() == gpb::FieldDescriptor::CPPTYPE_STRING &&
               field->options().HasExtension(stringSubtype) &&
               field->options().GetExtension(stringSubtype) == StringSubtype_ContentPath) {
      return true;
    }
  }
  return false;
}

// One step of a path: the addressed sub-message, or null.
template <typename Step>
auto stepInto(const FieldPathStep& step, const gpb::Descriptor* type, Step&& take) -> decltype(take(nullptr)) {
  const gpb::FieldDescriptor* field = type->FindFieldByNumber(step.fieldNumber);
  if (field == nullptr || !isMessageField(field)) {
    return nullptr;
  }
  return take(field);
}

}  // namespace

void populateSubMessages(gpb::Message* message, bool addRepeatedElements) {
  std::vector<const gpb::Descriptor*> filling;
  populate(message, addRepeatedElements, filling);
}

bool hasTrueBoolField(const gpb::Message& message) {
  const gpb::Descriptor* type = message.GetDescriptor();
  const gpb::Reflection* reflection = message.GetReflection();
  for (int i = 0; i < type->field_count(); ++i) {
    const gpb::FieldDescriptor* field = type->field(i);
    if (field->cpp_type() != gpb::FieldDescriptor::CPPTYPE_BOOL) {
      continue;
    }
    if (!field->is_repeated()) {
      if (reflection->GetBool(message, field)) {
        return true;
      }
      continue;
    }
    for (int k = 0; k < reflection->FieldSize(message, field); ++k) {
      if (reflection->GetRepeatedBool(message, field, k)) {
        return true;
      }
    }
  }
  return false;
}

bool containsContentPath(const gpb::Descriptor* type) {
  std::unordered_set<const gpb::Descriptor*> seen;
  return searchContentPath(type, seen);
}

std::string typeUrlOf(const gpb::Descriptor* type) {
  return std::string(kAnyTypeUrlHost) + "/" + type->full_name();
}

std::unique_ptr<gpb::Message> unpackAny(const gpb::Any& any) {
  const std::string& url = any.type_url();
  const size_t slash = url.rfind('/');
  const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  const gpb::Descriptor* type = gpb::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
  if (type == nullptr) {
    return nullptr;
  }
  const gpb::Message* prototype = gpb::MessageFactory::generated_factory()->GetPrototype(type);
  if (prototype == nullptr) {
    return nullptr;
  }
  std::unique_ptr<gpb::Message> message(prototype->New());
  if (!message->ParseFromString(any.value())) {
    return nullptr;
  }
  return message;
}

gpb::Message* findMutableMessage(const FieldPath& path, gpb::Message* root) {
  gpb::Message* current = root;
  for (const FieldPathStep& step : path) {
    gpb::Message* const message = current;
    current = stepInto(step, message->GetDescriptor(), [&](const gpb::FieldDescriptor* field) -> gpb::Message* {
      const gpb::Reflection* reflection = message->GetReflection();
      if (!field->is_repeated()) {
        return reflection->MutableMessage(message, field);
      }
      if (step.index < 0 || step.index >= reflection->FieldSize(*message, field)) {
        return nullptr;
      }
      return reflection->MutableRepeatedMessage(message, field, step.index);
    });
    if (current == nullptr) {
      return nullptr;
    }
  }
  return current;
}

const gpb::Message* findMessage(const FieldPath& path, const gpb::Message& root) {
  const gpb::Message* current = &root;
  for (const FieldPathStep& step : path) {
    const gpb::Message* const message = current;
    current = stepInto(step, message->GetDescriptor(), [&](const gpb::FieldDescriptor* field) -> const gpb::Message* {
      const gpb::Reflection* reflection = message->GetReflection();
      if (!field->is_repeated()) {
        return &reflection->GetMessage(*message, field);
      }
      if (step.index < 0 || step.index >= reflection->FieldSize(*message, field)) {
        return nullptr;
      }
      return &reflection->GetRepeatedMessage(*message, field, step.index);
    });
    if (current == nullptr) {
      return nullptr;
    }
  }
  return current;
}

}  // namespace qv
