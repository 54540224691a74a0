#pragma once
// Free functions that work on any message type through descriptors and reflection.

#include "qvCommon/FieldPath.h"

#include <google/protobuf/any.pb.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <memory>
#include <string>

namespace qv {

// Creates every singular sub-message down the tree; with addRepeatedElements, also appends
// one element to each repeated message field. A message type that is already being filled
// further up is created but not descended into, so self-referencing schemas end.
void populateSubMessages(google::protobuf::Message* message, bool addRepeatedElements);

// True when one of the message's own bool fields holds true (repeated bools count when any
// element is true). Sub-messages are not searched.
bool hasTrueBoolField(const google::protobuf::Message& message);

// True when the type, or a type reached through its message fields, has a string field
// marked as a content path. Each type is searched once, so cycles end.
bool containsContentPath(const google::protobuf::Descriptor* type);

std::string typeUrlOf(const google::protobuf::Descriptor* type);

// A new message parsed from the Any, or null when its type is unknown or its bytes do not parse.
std::unique_ptr<google::protobuf::Message> unpackAny(const google::protobuf::Any& any);

// The message the path addresses, or null when a step names no message field or an element
// out of range. The mutable form creates missing singular sub-messages on the way; the
// read-only form reads default instances.
google::protobuf::Message* findMutableMessage(const FieldPath& path, google::protobuf::Message* root);
const google::protobuf::Message* findMessage(const FieldPath& path, const google::protobuf::Message& root);

}  // namespace qv
