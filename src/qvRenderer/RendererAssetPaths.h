#pragma once
// Content files and names that the renderer's units open by fixed path.

#include <filesystem>
#include <string_view>

namespace qv {

// GraphicsManager: the post-processing presets, the default post-processing settings and
// the default volumetric fog.
inline constexpr std::string_view kPostProcessingTablePath = "system/post_processing.table";
inline constexpr std::string_view kDefaultPostProcessingPath =
    "content/tracks/common_assets/post_process/natural1/natural1.postprocessing";
inline constexpr std::string_view kDefaultVolumetricFogSettingsPath =
    "content/volumetric_fog/default.volumetricfogsettings";

// Renderer: the on-disk pipeline-state library.
inline constexpr std::string_view kPipelineLibraryFileName = "pipeline.library";

// ThumbnailGenerator: its settings, the scene cars are photographed in and the mesh it
// looks for in that scene.
inline constexpr std::string_view kThumbnailSettingsPath = "system/thumbnails/thumbnails_generation.thumbnailsettings";
const std::filesystem::path& thumbnailScenePath();
inline constexpr std::string_view kThumbnailSceneMeshName = "scene_mesh";

}  // namespace qv
