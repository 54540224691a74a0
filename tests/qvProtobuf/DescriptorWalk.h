#pragma once
// Reflection helpers for schema tests: declared and wire order of fields, the options a field
// carries, and a walk over every field of a schema file.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {

inline std::vector<int> declaredNumbers(const google::protobuf::Descriptor* message) {
    std::vector<int> numbers;
    for (int i = 0; i < message->field_count(); ++i) numbers.push_back(message->field(i)->number());
    return numbers;
}

// Field numbers in the order in which they stand in serialised bytes.
inline std::vector<int> wireNumbers(const std::string& wire) {
    google::protobuf::UnknownFieldSet fields;
    EXPECT_TRUE(fields.ParseFromString(wire));
    std::vector<int> numbers;
    for (int i = 0; i < fields.field_count(); ++i) numbers.push_back(fields.field(i).number());
    return numbers;
}

// How many options a field carries: registered extensions and anything unknown.
inline int optionCount(const google::protobuf::FieldDescriptor* field) {
    std::vector<const google::protobuf::FieldDescriptor*> set;
    field->options().GetReflection()->ListFields(field->options(), &set);
    return static_cast<int>(set.size()) + field->options().unknown_fields().field_count();
}

// Calls visit(field) for every field of every message of the file, nested messages included.
template <typename Visit>
void forEachField(const google::protobuf::FileDescriptor* file, Visit visit) {
    auto walk = [&](const auto& self, const google::protobuf::Descriptor* message) -> void {
        for (int i = 0; i < message->field_count(); ++i) visit(message->field(i));
        for (int i = 0; i < message->nested_type_count(); ++i) self(self, message->nested_type(i));
    };
    for (int i = 0; i < file->message_type_count(); ++i) walk(walk, file->message_type(i));
}

inline std::vector<std::string> dependencyNames(const google::protobuf::FileDescriptor* file) {
    std::vector<std::string> names;
    for (int i = 0; i < file->dependency_count(); ++i) names.push_back(file->dependency(i)->name());
    return names;
}

}  // namespace qv::test
