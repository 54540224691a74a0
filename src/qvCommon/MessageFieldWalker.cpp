#include "qvCommon/MessageFieldWalker.h"

#include "qvCommon/FieldPath.h"
#include "qvCommonMinimal/Exceptions.h"

namespace qv {

namespace gpb = google::protobuf;

#define QV_WALKER_ACCESSORS(Type, Name)                                                        \
  Type MessageFieldWalker::Entry::get##Name() const {                                          \
    return repeated() ? reflection->GetRepeated##Name(*message, field, elementIndex)           \
                      : reflection->Get##Name(*message, field);                                \
  }                                                                                            \
  void MessageFieldWalker::Entry::set##Name(Type value) const {                                \
    if (repeated()) {                                                                          \
      reflection->SetRepeated##Name(message, field, elementIndex, value);                      \
    } else {                                                                                   \
      reflection->Set##Name(message, field, value);                                            \
    }                                                                                          \
  }

QV_WALKER_ACCESSORS(int32_t, Int32)
QV_WALKER_ACCESSORS(int64_t, Int64)
QV_WALKER_ACCESSORS(uint32_t, UInt32)
QV_WALKER_ACCESSORS(uint64_t, UInt64)
QV_WALKER_ACCESSORS(float, Float)
QV_WALKER_ACCESSORS(double, Double)
QV_WALKER_ACCESSORS(bool, Bool)
QV_WALKER_ACCESSORS(int, EnumValue)

#undef QV_WALKER_ACCESSORS

std::string MessageFieldWalker::Entry::getString() const {
  return repeated() ? reflection->GetRepeatedString(*message, field, elementIndex) : reflection->GetString(*message, field);
}

void MessageFieldWalker::Entry::setString(const std::string& value) const {
  if (repeated()) {
    reflection->SetRepeatedString(message, field, elementIndex, value);
  } else {
    reflection->SetString(message, field, value);
  }
}

const gpb::Message& MessageFieldWalker::Entry::getMessage() const {
  return repeated() ? reflection->GetRepeatedMessage(*message, field, elementIndex) : reflection->GetMessage(*message, field);
}

gpb::Message* MessageFieldWalker::Entry::mutableMessage() const {
  return repeated() ? reflection->MutableRepeatedMessage(message, field, elementIndex)
                    : reflection->MutableMessage(message, field);
}

bool MessageFieldWalker::Entry::hasValue() const { return repeated() || reflection->HasField(*message, field); }

void MessageFieldWalker::Entry::remove() const {
  if (repeated()) {
    throw DataException("Cannot remove a repeated message");
  }
  reflection->ClearField(message, field);
}

MessageFieldWalker::MessageFieldWalker(gpb::Message* root, uint32_t seed) { pushFields(root, 0, seed); }

MessageFieldWalker::MessageFieldWalker(gpb::Message* root, uint32_t seed, int fieldNumber)
    : MessageFieldWalker(root, seed, root->GetDescriptor()->FindFieldByNumber(fieldNumber)) {}

MessageFieldWalker::MessageFieldWalker(gpb::Message* root, uint32_t seed, const gpb::FieldDescriptor* field) {
  if (field != nullptr && field->containing_type() == root->GetDescriptor()) {
    pushField(root, field, 0, seed, true);
  }
}

MessageFieldWalker::Entry MessageFieldWalker::makeEntry(int32_t kind, gpb::Message* message, const gpb::FieldDescriptor* field,
                                                        int32_t elementIndex, int32_t depth, uint32_t parentId) const {
  Entry entry;
  entry.kind = kind;
  entry.message = message;
  entry.fieldIndex = field->index();
  entry.elementIndex = elementIndex;
  entry.id = fieldPathId({{field->number(), elementIndex}}, parentId);
  entry.depth = depth;
  entry.field = field;
  entry.reflection = message->GetReflection();
  return entry;
}

void MessageFieldWalker::pushField(gpb::Message* message, const gpb::FieldDescriptor* field, int32_t depth,
                                   uint32_t parentId, bool asPlainField) {
  const gpb::OneofDescriptor* oneof = asPlainField ? nullptr : field->real_containing_oneof();
  if (oneof != nullptr) {
    if (oneof->field(oneof->field_count() - 1) == field) {
      stack_.push_back(makeEntry(OneofEnd, message, field, -1, depth + 1, parentId));
    }
    if (oneof->field(0) == field) {
      stack_.push_back(makeEntry(OneofBegin, message, field, -1, depth + 1, parentId));
    }
  } else if (field->is_repeated()) {
    stack_.push_back(makeEntry(RepeatedEnd, message, field, -1, depth + 1, parentId));
    stack_.push_back(makeEntry(RepeatedBegin, message, field, -1, depth + 1, parentId));
  } else {
    stack_.push_back(makeEntry(Value, message, field, -1, depth + 1, parentId));
  }
}

void MessageFieldWalker::pushFields(gpb::Message* message, int32_t depth, uint32_t parentId) {
  const gpb::Descriptor* type = message->GetDescriptor();
  for (int i = type->field_count() - 1; i >= 0; --i) {
    pushField(message, type->field(i), depth, parentId, false);
  }
}

void MessageFieldWalker::advance() {
  const Entry entry = stack_.back();
  stack_.pop_back();
  switch (entry.kind) {
    case MessageBegin:
      if (skipMessage_) {
        skipMessage_ = false;
      } else if (entry.hasValue()) {
        pushFields(entry.mutableMessage(), entry.depth, entry.id);
      }
      break;
    case RepeatedBegin:
      if (skipElements_) {
        skipElements_ = false;
        break;
      }
      for (int n = entry.reflection->FieldSize(*entry.message, entry.field) - 1; n >= 0; --n) {
        stack_.push_back(makeEntry(Value, entry.message, entry.field, n, entry.depth, entry.id));
      }
      break;
    case OneofBegin:
      if (const gpb::FieldDescriptor* member =
              entry.reflection->GetOneofFieldDescriptor(*entry.message, entry.field->real_containing_oneof())) {
        stack_.push_back(makeEntry(Value, entry.message, member, -1, entry.depth + 1, entry.id));
      }
      break;
    case Value:
      if (entry.field->cpp_type() != gpb::FieldDescriptor::CPPTYPE_MESSAGE) {
        break;
      }
      if (skipMessage_) {
        skipMessage_ = false;
        break;
      }
      {
        Entry end = entry;
        end.kind = MessageEnd;
        stack_.push_back(end);
        Entry begin = entry;
        begin.kind = MessageBegin;
        stack_.push_back(begin);
      }
      break;
    default:
      break;
  }
}

}  // namespace qv
