#include "qvPhysicsQX/CarContentFiles.h"

#include "AiCarData.pb.h"
#include "CarData.pb.h"
#include "CarSetup.pb.h"
#include "CarSetupLimits.pb.h"
#include "Math.pb.h"
#include "TyresData.pb.h"

namespace qv {

const std::vector<CarContentFileType>& carContentFileTypes() {
    static const std::vector<CarContentFileType> types{
        {".cargeneral", GeneralCarData::descriptor()},
        {".carengine", EngineData::descriptor()},
        {".turbo", TurboData::descriptor()},
        {".drivetrain", DrivetrainData::descriptor()},
        {".gearbox", GearBoxData::descriptor()},
        {".clutch", ClutchData::descriptor()},
        {".brakesystem", BrakesData::descriptor()},
        {".brakes", BrakeDiscData::descriptor()},
        {".carelectronics", ElectronicsData::descriptor()},
        {".wing", WingData::descriptor()},
        {".surface3d", Surface3dData::descriptor()},
        {".coilover", CoiloverData::descriptor()},
        {".suspension", SuspensionGeometryData::descriptor()},
        {".dampercurves", DamperCurvesList::descriptor()},
        {".tyre", TyresCompoundData::descriptor()},
        {".carsetup", CarSetupData::descriptor()},
        {".carsetuplimits", CarSetupDataLimits::descriptor()},
        {".aicardata", AiCarData::descriptor()},
        {".curve", CurveDataEx::descriptor()},
        {".mesh", nullptr},
    };
    return types;
}

const google::protobuf::Descriptor* findCarContentType(std::string_view extension) {
    for (const auto& row : carContentFileTypes()) {
        if (row.extension == extension) return row.type;
    }
    return nullptr;
}

}  // namespace qv
