#include "qvRenderer/RendererAssetPaths.h"

namespace qv {
namespace {

const std::filesystem::path kThumbnailScenePath = std::filesystem::path("content") / "cars" / "common_assets" /
                                                  "scenes" / "showroom_sphere_1" / "showroom_sphere_1.scene";

}  // namespace

const std::filesystem::path& thumbnailScenePath() {
    return kThumbnailScenePath;
}

}  // namespace qv
