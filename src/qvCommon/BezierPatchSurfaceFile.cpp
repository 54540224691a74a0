// Reading and writing the patch file: little-endian records, every count checked.
#include "qvCommon/BezierPatchSurface.h"

#include "qvCommon/QvBinaryReader.h"
#include "qvCommon/QvBinaryWriter.h"
#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>

namespace qv {
namespace {

constexpr int32_t kPatchFixedBytes = 172;  // a patch without strips, with its strip count

// Patch files come from outside: every count is checked against the bytes left before use.
class PatchFileReader {
public:
    PatchFileReader(const std::vector<uint8_t>& bytes, const std::filesystem::path& path)
        : reader_(bytes), path_(path) {}

    template <typename T>
    T read(const char* what) {
        if (!reader_.canRead(sizeof(T))) fail(fmt::format("ends before its {}", what));
        return reader_.read<T>();
    }

    // A count of items of itemSize bytes each that must still fit in the file.
    int32_t readCount(const char* what, uint64_t itemSize) {
        const int32_t value = read<int32_t>(what);
        if (value < 0) fail(fmt::format("has a negative {} ({})", what, value));
        checkFits(static_cast<uint64_t>(value) * itemSize, what);
        return value;
    }

    void checkFits(uint64_t bytes, const char* what) {
        const uint64_t left = reader_.getSize() - reader_.getPosition();
        if (bytes > left) fail(fmt::format("has a {} needing {} bytes with {} left", what, bytes, left));
    }

    void readBytes(void* destination, uint32_t count) { reader_.readBytes(destination, count); }

    [[noreturn]] void fail(const std::string& problem) const {
        throw DataException(fmt::format("Bezier patch file {} {}", path_.string(), problem));
    }

private:
    QvBinaryReader reader_;
    const std::filesystem::path& path_;
};

PlanarLine readLine(PatchFileReader& reader) {
    PlanarLine line;
    line.offset = reader.read<float>("line");
    line.nx = reader.read<float>("line");
    line.nz = reader.read<float>("line");
    return line;
}

void writeLine(QvBinaryWriter& file, const PlanarLine& line) {
    file.write<float>(line.offset);
    file.write<float>(line.nx);
    file.write<float>(line.nz);
}

}  // namespace

bool BezierPatchSurface::load(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (!readLayoutFileBytes(path, bytes)) return false;
    PatchFileReader reader(bytes, path);

    const int32_t count = reader.readCount("patch count", kPatchFixedBytes);
    std::vector<BezierPatch> loaded(static_cast<size_t>(count));
    for (BezierPatch& patch : loaded) {
        patch.centreX = reader.read<float>("patch centre");
        patch.centreZ = reader.read<float>("patch centre");
        patch.radius = reader.read<float>("patch radius");
        patch.startLine = readLine(reader);
        patch.endLine = readLine(reader);
        reader.read<int32_t>("cache slot");  // the writer's cache; nothing is sampled here yet
        patch.cacheSlot = -1;
        for (Vector4& point : patch.controlPoints) {
            point.x = reader.read<float>("control points");
            point.y = reader.read<float>("control points");
            point.z = reader.read<float>("control points");
            point.w = reader.read<float>("control points");
        }
        patch.strips.resize(static_cast<size_t>(reader.readCount("strip count", sizeof(PatchStrip))));
        if (!patch.strips.empty()) {
            reader.readBytes(patch.strips.data(), static_cast<uint32_t>(patch.strips.size() * sizeof(PatchStrip)));
        }
    }

    PatchCellGrid grid;
    grid.cellSize = reader.read<float>("cell size");
    grid.halfColumns = reader.read<float>("half columns");
    grid.halfRows = reader.read<float>("half rows");
    grid.columns = reader.read<int32_t>("column count");
    grid.rows = reader.read<int32_t>("row count");
    grid.lastCellIndex = reader.read<int32_t>("last cell index");
    if (grid.columns < 0 || grid.rows < 0) {
        reader.fail(fmt::format("has a negative grid size ({} x {})", grid.columns, grid.rows));
    }
    const uint64_t cellCount = static_cast<uint64_t>(grid.columns) * static_cast<uint64_t>(grid.rows);
    reader.checkFits(cellCount * sizeof(int32_t), "cell grid");
    if (static_cast<int64_t>(grid.lastCellIndex) != static_cast<int64_t>(cellCount) - 1) {
        reader.fail(fmt::format("has last cell index {} for {} cells", grid.lastCellIndex, cellCount));
    }
    const int64_t patchTotal = static_cast<int64_t>(patches_.size()) + count;
    grid.cells.resize(static_cast<size_t>(cellCount));
    for (std::vector<int32_t>& cell : grid.cells) {
        cell.resize(static_cast<size_t>(reader.readCount("cell entry count", sizeof(int32_t))));
        for (int32_t& index : cell) {
            index = reader.read<int32_t>("cell entries");
            if (index < 0 || index >= patchTotal) {
                reader.fail(fmt::format("lists patch {} of {}", index, patchTotal));
            }
        }
    }

    patches_.insert(patches_.end(), std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
    grid_ = std::move(grid);
    loaded_ = true;
    return true;
}

void BezierPatchSurface::writePatch(QvBinaryWriter& file, const BezierPatch& patch) const {
    file.write<float>(patch.centreX);
    file.write<float>(patch.centreZ);
    file.write<float>(patch.radius);
    writeLine(file, patch.startLine);
    writeLine(file, patch.endLine);
    file.write<int32_t>(patch.cacheSlot);
    for (const Vector4& point : patch.controlPoints) {
        file.write<float>(point.x);
        file.write<float>(point.y);
        file.write<float>(point.z);
        file.write<float>(point.w);
    }
    file.write<int32_t>(static_cast<int32_t>(patch.strips.size()));
    for (const PatchStrip& strip : patch.strips) {
        file.write<int32_t>(strip.firstSide);
        file.write<int32_t>(strip.secondSide);
        file.write<float>(strip.firstOffset);
        file.write<float>(strip.secondOffset);
        file.write<int32_t>(strip.profile);
    }
}

void BezierPatchSurface::writeGrid(QvBinaryWriter& file) const {
    file.write<float>(grid_.cellSize);
    file.write<float>(grid_.halfColumns);
    file.write<float>(grid_.halfRows);
    file.write<int32_t>(grid_.columns);
    file.write<int32_t>(grid_.rows);
    file.write<int32_t>(grid_.lastCellIndex);
    for (const std::vector<int32_t>& cell : grid_.cells) {
        file.write<int32_t>(static_cast<int32_t>(cell.size()));
        for (int32_t index : cell) file.write<int32_t>(index);
    }
}

}  // namespace qv
