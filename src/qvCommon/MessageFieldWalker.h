#pragma once
// Depth-first walk over a message's fields as a flat sequence of entries, with values read
// and written through reflection. The walk keeps its own stack, so deep messages cost no
// call depth, and unset sub-messages are not entered.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class MessageFieldWalker {
 public:
  enum Kind : int32_t { Value = 0, MessageBegin, MessageEnd, RepeatedBegin, RepeatedEnd, OneofBegin, OneofEnd };

  struct Entry {
    int32_t kind = Value;
    google::protobuf::Message* message = nullptr;  // holds the field; not owned
    int32_t fieldIndex = 0;
    int32_t elementIndex = -1;  // the element a repeated field's Value entry stands for
    uint32_t id = 0;
    int32_t depth = 0;  // the root's fields are at 1
    const google::protobuf::FieldDescriptor* field = nullptr;
    const google::protobuf::Reflection* reflection = nullptr;

    bool isValue() const { return kind == Value; }
    bool isMessageBegin() const { return kind == MessageBegin; }
    bool isMessageEnd() const { return kind == MessageEnd; }
    bool isRepeatedBegin() const { return kind == RepeatedBegin; }
    bool isRepeatedEnd() const { return kind == RepeatedEnd; }
    bool isOneofBegin() const { return kind == OneofBegin; }
    bool isOneofEnd() const { return kind == OneofEnd; }

    bool isInt32() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_INT32); }
    bool isInt64() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_INT64); }
    bool isUInt32() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_UINT32); }
    bool isUInt64() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_UINT64); }
    bool isFloat() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_FLOAT); }
    bool isDouble() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE); }
    bool isBool() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_BOOL); }
    bool isEnum() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_ENUM); }
    bool isString() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_STRING); }
    bool isMessage() const { return isValueOf(google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE); }
    bool isMap() const { return field->is_map(); }
    bool isMessageOf(const google::protobuf::Descriptor* type) const { return isMessage() && field->message_type() == type; }
    const google::protobuf::Descriptor* messageType() const { return field->message_type(); }

    int32_t getInt32() const;
    int64_t getInt64() const;
    uint32_t getUInt32() const;
    uint64_t getUInt64() const;
    float getFloat() const;
    double getDouble() const;
    bool getBool() const;
    int getEnumValue() const;
    std::string getString() const;
    const google::protobuf::Message& getMessage() const;

    void setInt32(int32_t value) const;
    void setInt64(int64_t value) const;
    void setUInt32(uint32_t value) const;
    void setUInt64(uint64_t value) const;
    void setFloat(float value) const;
    void setDouble(double value) const;
    void setBool(bool value) const;
    void setEnumValue(int value) const;
    void setString(const std::string& value) const;
    // The element, or the singular sub-message (created when missing).
    google::protobuf::Message* mutableMessage() const;

    // True for a repeated field's element, and for a set singular field.
    bool hasValue() const;
    // Clears the singular field; throws DataException on a repeated field.
    void remove() const;

   private:
    bool isValueOf(google::protobuf::FieldDescriptor::CppType type) const {
      return kind == Value && field->cpp_type() == type;
    }
    bool repeated() const { return field->is_repeated(); }
  };

  explicit MessageFieldWalker(google::protobuf::Message* root, uint32_t seed = 0);
  // Walks only one field of the root. A number the type does not have gives an empty walk.
  MessageFieldWalker(google::protobuf::Message* root, uint32_t seed, int fieldNumber);
  MessageFieldWalker(google::protobuf::Message* root, uint32_t seed, const google::protobuf::FieldDescriptor* field);

  bool atEnd() const { return stack_.empty(); }
  const Entry& current() const { return stack_.back(); }
  void advance();

  // One-shot: the next advance from a message Value or MessageBegin entry skips the
  // sub-message; from a RepeatedBegin entry, the elements.
  void skipMessage() { skipMessage_ = true; }
  void skipElements() { skipElements_ = true; }

 private:
  Entry makeEntry(int32_t kind, google::protobuf::Message* message, const google::protobuf::FieldDescriptor* field,
                  int32_t elementIndex, int32_t depth, uint32_t parentId) const;
  void pushField(google::protobuf::Message* message, const google::protobuf::FieldDescriptor* field, int32_t depth,
                 uint32_t parentId, bool asPlainField);
  void pushFields(google::protobuf::Message* message, int32_t depth, uint32_t parentId);

  std::vector<Entry> stack_;
  bool skipMessage_ = false;
  bool skipElements_ = false;
};

}  // namespace qv
