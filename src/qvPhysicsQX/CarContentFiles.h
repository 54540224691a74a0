#pragma once
// The content files of a car definition: each extension and the message its file holds.

#include <google/protobuf/descriptor.h>

#include <string_view>
#include <vector>

namespace qv {

struct CarContentFileType {
    std::string_view extension;                        // with the leading "."
    const google::protobuf::Descriptor* type;          // nullptr: not a message file (".mesh")
};

// Every extension a path field of the car definition names, in a fixed order.
const std::vector<CarContentFileType>& carContentFileTypes();

// The message type of a car content extension (letter case counts); nullptr for an
// unknown extension and for ".mesh".
const google::protobuf::Descriptor* findCarContentType(std::string_view extension);

}  // namespace qv
