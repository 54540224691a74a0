#pragma once
// Message types the program loads from content and user files; a message target's first
// byte picks one, so one corpus covers flat tables and deep nested records alike.

#include "CarData.pb.h"
#include "CustomTable.pb.h"
#include "LogicScene.pb.h"
#include "Scene.pb.h"
#include "TrackData.pb.h"
#include "Weather.pb.h"

#include <google/protobuf/descriptor.h>

#include <array>
#include <cstdint>

namespace qv::fuzz {

inline const google::protobuf::Descriptor* messageTypeOf(uint8_t selector) {
    static const std::array<const google::protobuf::Descriptor*, 6> types{
        TableData::descriptor(),   CarData::descriptor(),   TrackData::descriptor(),
        WeatherData::descriptor(), SceneData::descriptor(), ModdedCarContentData::descriptor()};
    return types[selector % types.size()];
}

}  // namespace qv::fuzz
