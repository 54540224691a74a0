// Setup and limits files written by the protobuf compiler load through the typed loader and
// are validated, digested and written back in the same wire form.
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Fnv1a.h"
#include "qvPhysicsQX/SetupLimitsDigest.h"
#include "qvPhysicsQX/SetupPresetValidation.h"
#include "support/FileTestSupport.h"
#include "../qvProtobuf/ProtocRoundTrip.h"

#include "CarSetup.pb.h"
#include "CarSetupLimits.pb.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SetupContentFiles, PresetFromProtocFilesIsValidatedAgainstItsLimits) {
    const std::string limitsBytes = test::protocEncode("CarSetupDataLimits", "CarSetupLimits.proto", R"(
        mechanical_balance { brakes { front_bias { min: 50 max: 70 step: 0.5 is_modifiable: true } } }
        alignments { pressure { min: 20 max: 30 step: 0.1 is_modifiable: true } }
        fuel_strategy { fuel { min: 0 max: 60 step: 1 } }
    )");
    const std::string presetBytes = test::protocEncode("CarSetupData", "CarSetup.proto", R"(
        mechanical_balance { brakes { front_bias: 75 } }
        alignments { pressure: 18 camber: -3 }
        fuel_strategy { fuel: 80 }
    )");
    const std::string defaultBytes = test::protocEncode("CarSetupData", "CarSetup.proto", "fuel_strategy { fuel: 40 }");

    test::TempFolder folder;
    test::writeFile(folder / "car.carsetuplimits", limitsBytes);
    test::writeFile(folder / "preset.carsetup", presetBytes);
    test::writeFile(folder / "stock.carsetup", defaultBytes);
    ResourceManager resources{{}};
    resources.addLooseFileRoot(folder.path());
    const auto limits = resources.loadMessage<CarSetupDataLimits>("car.carsetuplimits");
    const auto stock = resources.loadMessage<CarSetupData>("stock.carsetup");
    CarSetupData preset = *resources.loadMessage<CarSetupData>("preset.carsetup");

    // The program writes the limits back byte for byte, so the digest is that of the file.
    EXPECT_EQ(limits->SerializeAsString(), limitsBytes);
    EXPECT_EQ(setupLimitsDigest(limits.get()), fnv1a64(limitsBytes));

    ASSERT_TRUE(normalizeLoadedSetupPreset(preset, *limits, *stock));
    prepareSetupForSaving(preset);
    CarSetupData expected;
    ASSERT_TRUE(expected.ParseFromString(test::protocEncode("CarSetupData", "CarSetup.proto", R"(
        mechanical_balance { brakes { front_bias: 70 } differential {} }
        alignments { pressure: 20 camber: 0 }
        fuel_strategy { fuel: 40 }
        electronics {}
        aero {}
        version: 1
    )")));
    std::string report;
    EXPECT_TRUE(test::sameMessage(preset, expected, &report)) << report;
}

}  // namespace
}  // namespace qv
