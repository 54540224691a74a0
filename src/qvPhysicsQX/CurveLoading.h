#pragma once
// Filling a lookup curve from a ".curve" content file (a CurveDataEx message).

#include <filesystem>

namespace qv {

class Curve;
class ResourceManager;

// Replaces the curve's points by the file's points, in file order (no sorting, no checks).
// The message cache is bypassed while the flag cars_hot_reload is set. Throws the loading
// error (ResourceException for an empty path, a missing file or data that does not parse);
// the curve is then left as it was. Two calls must not fill the same curve at once.
void loadCurveFromFile(ResourceManager& resources, Curve& curve, const std::filesystem::path& path);

}  // namespace qv
