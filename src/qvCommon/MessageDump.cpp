#include "qvCommon/MessageDump.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qv {

namespace gpb = google::protobuf;

namespace {

using TypeStack = std::vector<const gpb::Descriptor*>;

void appendFixed(std::string& out, double value) {
  char buffer[512];  // "%f" of the largest double is about 316 characters
  std::snprintf(buffer, sizeof(buffer), "%f", value);
  out += buffer;
}

void appendQuoted(std::string& out, const std::string& text) {
  std::string copy = text;
  std::replace(copy.begin(), copy.end(), '\\', '/');
  out += '"';
  out += copy;
  out += '"';
}

void dump(const gpb::Message& message, std::string& out, int indent, TypeStack& dumping);

void appendSubMessage(const gpb::Message& sub, bool isSet, std::string& out, int indent, TypeStack& dumping) {
  const gpb::Descriptor* type = sub.GetDescriptor();
  out += "message(\"";
  out += type->name();
  out += "\",";
  if (!isSet && std::find(dumping.begin(), dumping.end(), type) != dumping.end()) {
    out += "{}";  // its default instance would hold this type again, without end
  } else {
    dump(sub, out, indent + 1, dumping);
  }
  out += ')';
}

// A scalar value of a singular field (element < 0) or of a repeated field's element.
void appendScalar(const gpb::Message& message, const gpb::FieldDescriptor* field, int element, std::string& out) {
  const gpb::Reflection* r = message.GetReflection();
  const bool rep = element >= 0;
  switch (field->cpp_type()) {
    case gpb::FieldDescriptor::CPPTYPE_INT32:
      out += std::to_string(rep ? r->GetRepeatedInt32(message, field, element) : r->GetInt32(message, field));
      break;
    case gpb::FieldDescriptor::CPPTYPE_INT64:
      out += std::to_string(rep ? r->GetRepeatedInt64(message, field, element) : r->GetInt64(message, field));
      break;
    case gpb::FieldDescriptor::CPPTYPE_UINT32:
      out += std::to_string(rep ? r->GetRepeatedUInt32(message, field, element) : r->GetUInt32(message, field));
      break;
    case gpb::FieldDescriptor::CPPTYPE_UINT64:
      out += std::to_string(rep ? r->GetRepeatedUInt64(message, field, element) : r->GetUInt64(message, field));
      break;
    case gpb::FieldDescriptor::CPPTYPE_DOUBLE:
      appendFixed(out, rep ? r->GetRepeatedDouble(message, field, element) : r->GetDouble(message, field));
      break;
    case gpb::FieldDescriptor::CPPTYPE_FLOAT:
      appendFixed(out, rep ? r->GetRepeatedFloat(message, field, element) : r->GetFloat(message, field));
      break;
    case gpb::FieldDescriptor::CPPTYPE_BOOL:
      out += (rep ? r->GetRepeatedBool(message, field, element) : r->GetBool(message, field)) ? "true" : "false";
      break;
    case gpb::FieldDescriptor::CPPTYPE_ENUM:
      appendQuoted(out, (rep ? r->GetRepeatedEnum(message, field, element) : r->GetEnum(message, field))->name());
      break;
    case gpb::FieldDescriptor::CPPTYPE_STRING:
      appendQuoted(out, rep ? r->GetRepeatedString(message, field, element) : r->GetString(message, field));
      break;
    case gpb::FieldDescriptor::CPPTYPE_MESSAGE:
      break;  // written by the callers
  }
}

void dump(const gpb::Message& message, std::string& out, int indent, TypeStack& dumping) {
  const gpb::Descriptor* type = message.GetDescriptor();
  const gpb::Reflection* reflection = message.GetReflection();
  const std::string prefix(static_cast<size_t>(indent), '\t');
  dumping.push_back(type);
  out += "{\n";
  for (int i = 0; i < type->field_count(); ++i) {
    const gpb::FieldDescriptor* field = type->field(i);
    if (i > 0) {
      out += ",\n";
    }
    out += prefix;
    out += '\t';
    out += field->name();
    out += " : ";
    const bool isMessage = field->cpp_type() == gpb::FieldDescriptor::CPPTYPE_MESSAGE;
    if (!field->is_repeated()) {
      if (isMessage) {
        appendSubMessage(reflection->GetMessage(message, field), reflection->HasField(message, field), out, indent, dumping);
      } else {
        appendScalar(message, field, -1, out);
      }
      continue;
    }
    out += '[';
    const int count = reflection->FieldSize(message, field);
    for (int k = 0; k < count; ++k) {
      if (k > 0) {
        out += ',';
      }
      out += '\n';
      out += prefix;
      out += '\t';
      if (isMessage) {
        appendSubMessage(reflection->GetRepeatedMessage(message, field, k), true, out, indent, dumping);
        continue;
      }
      if (field->cpp_type() == gpb::FieldDescriptor::CPPTYPE_ENUM) {
        out += field->name();
        out += " : ";
      }
      appendScalar(message, field, k, out);
    }
    out += ']';
  }
  out += '\n';
  out += prefix;
  out += '}';
  dumping.pop_back();
}

}  // namespace

void dumpMessage(const gpb::Message& message, std::string& out, int indent) {
  TypeStack dumping;
  dump(message, out, indent, dumping);
}

}  // namespace qv
