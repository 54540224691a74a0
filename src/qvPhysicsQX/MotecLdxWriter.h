#pragma once
// Writes the ".ldx" side file of a ".ld" data log: one XML line with a beacon marker at each
// boundary between two kept laps, so a reader can split the log into laps.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// The file's whole text for laps of lapTimesMs (milliseconds, oldest first).
std::string buildLdxText(const std::vector<int32_t>& lapTimesMs);

// Writes the file at path (the ".ldx" extension already appended), replacing an existing one.
// Returns false, with an error line on the "physics" logger, when it can't be written.
bool writeLdx(const std::filesystem::path& path, const std::vector<int32_t>& lapTimesMs);

}  // namespace qv
