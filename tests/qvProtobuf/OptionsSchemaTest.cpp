#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarData.pb.h"
#include "Options.pb.h"
#include "Weather.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::FieldDescriptor;

const google::protobuf::FileDescriptor& optionsFile() {
    return *StringSubtype_descriptor()->file();
}

TEST(OptionsSchema, ExtendsFieldOptionsInNumberOrderWithThreeGaps) {
    const auto& file = optionsFile();
    ASSERT_EQ(file.dependency_count(), 1);
    EXPECT_EQ(file.dependency(0)->name(), "google/protobuf/descriptor.proto");
    EXPECT_EQ(file.package(), "");

    std::vector<int> numbers;
    for (int i = 0; i < file.extension_count(); ++i) {
        const FieldDescriptor* option = file.extension(i);
        EXPECT_EQ(option->containing_type()->full_name(), "google.protobuf.FieldOptions") << option->name();
        EXPECT_FALSE(option->is_repeated()) << option->name();
        numbers.push_back(option->number());
    }
    const std::vector<int> expected = {50000, 50001, 50002, 50005, 50006, 50007, 50009, 50010,
                                       50011, 50012, 50013, 50014, 50015, 50016, 50017, 50018,
                                       50019, 50020, 50021, 50022, 50023, 50024, 50025, 50026};
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(google::protobuf::DescriptorPool::generated_pool()->FindExtensionByName("hideForModders"),
              file.extension(23));

    // The option types that change how another schema's descriptor encodes its annotations.
    auto typeOf = [&](const std::string& name) {
        const FieldDescriptor* option = file.FindExtensionByName(name);
        return option ? option->type() : FieldDescriptor::Type(0);
    };
    EXPECT_EQ(typeOf("icon"), FieldDescriptor::TYPE_UINT32);
    EXPECT_EQ(typeOf("description_field_number"), FieldDescriptor::TYPE_INT32);
    EXPECT_EQ(typeOf("multiline_lines_count"), FieldDescriptor::TYPE_INT32);
    EXPECT_EQ(typeOf("autoTag"), FieldDescriptor::TYPE_STRING);
    EXPECT_EQ(typeOf("precision"), FieldDescriptor::TYPE_FLOAT);
    EXPECT_EQ(file.FindExtensionByName("stringSubtype")->enum_type(), StringSubtype_descriptor());
    EXPECT_EQ(file.FindExtensionByName("vectorSubtype")->enum_type(), VectorSubtype_descriptor());
    EXPECT_EQ(file.FindExtensionByName("numeric_widget_type")->enum_type(), NumericWidgetType_descriptor());
}

TEST(OptionsSchema, DeclaresFourEnumsInOrder) {
    const auto& file = optionsFile();
    ASSERT_EQ(file.enum_type_count(), 4);
    EXPECT_EQ(file.enum_type(0), StringSubtype_descriptor());
    EXPECT_EQ(file.enum_type(1), VectorSubtype_descriptor());
    EXPECT_EQ(file.enum_type(2), NumericWidgetType_descriptor());
    EXPECT_EQ(file.enum_type(3), TerrainDebugVisualization_descriptor());
    EXPECT_EQ(StringSubtype_ContentPath, 1);
    EXPECT_EQ(VectorSubtype_ColorHdr, 1);
    EXPECT_EQ(NumericWidgetType_Slider, 1);
    EXPECT_EQ(TerrainDebugVisualization_PrimaryDebugMaterials, 4);
    EXPECT_EQ(TerrainDebugVisualization_Satview, 6);
    EXPECT_EQ(TerrainDebugVisualization_descriptor()->value_count(), 7);
}

// The options are registered extensions: a schema's annotations read back through them.
TEST(OptionsSchema, AnnotationsReadThroughTheRegisteredExtensions) {
    const auto& hazeAltitude = FogSettings::descriptor()->FindFieldByName("hazeAltitude")->options();
    EXPECT_FLOAT_EQ(hazeAltitude.GetExtension(limit_min), 0.1f);
    EXPECT_FLOAT_EQ(hazeAltitude.GetExtension(limit_max), 2.0f);
    EXPECT_FLOAT_EQ(hazeAltitude.GetExtension(precision), 0.01f);
    EXPECT_EQ(hazeAltitude.GetExtension(format), " %1.3f km");
    EXPECT_EQ(FogSettings::descriptor()->FindFieldByName("sunColor")->options().GetExtension(vectorSubtype),
              VectorSubtype_Color);
    EXPECT_TRUE(FogSettings::descriptor()->FindFieldByName("sunColor")->options().HasExtension(vectorSubtype));

    const auto& collider = CarData::descriptor()->FindFieldByName("colliderMesh")->options();
    EXPECT_EQ(collider.GetExtension(stringSubtype), StringSubtype_ContentPath);
    EXPECT_EQ(collider.GetExtension(pathExtension), ".mesh");
    EXPECT_FALSE(collider.HasExtension(isNullable));
    EXPECT_TRUE(CarData::descriptor()->FindFieldByName("engine_path")->options().GetExtension(isNullable));
    EXPECT_TRUE(CarData::descriptor()->FindFieldByName("drs")->options().GetExtension(explicitCreate));
    EXPECT_TRUE(CarData::descriptor()->FindFieldByName("engine")->options().GetExtension(hideInEditor));
}

}  // namespace
