#include "qvCommon/BezierPatchSurface.h"

#include "support/PythonOracle.h"
#include "qvCommon/QvBinaryWriter.h"
#include "qvCommonMinimal/Exceptions.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace qv {
namespace {

// A 16 m patch along +z: edge 1 at x = 10 (height 0), edge 2 at x = 0 (height 2).
BezierPatch straightPatch() {
    BezierPatch patch;
    patch.centreX = 5.0f;
    patch.centreZ = 8.0f;
    patch.radius = 12.0f;
    patch.startLine = lineThrough(Vector4(10, 0, 0, 0), Vector4(0, 0, 0, 0));
    patch.endLine = lineThrough(Vector4(10, 0, 16, 0), Vector4(0, 0, 16, 0));
    for (int k = 0; k < 4; ++k) {
        const float z = 16.0f * static_cast<float>(k) / 3.0f;
        patch.controlPoints[static_cast<size_t>(k)] = Vector4(10, 0, z, 1);
        patch.controlPoints[static_cast<size_t>(k) + 4] = Vector4(0, 2, z, 1);
    }
    patch.attribute = 7;
    patch.extraAttributes = {11, 12};
    return patch;
}

// A 200 m square grid of 50 m cells centred on the origin, holding the given patches.
BezierPatchSurface surfaceOf(int copies, const BezierPatch& patch = straightPatch()) {
    BezierPatchSurface surface;
    surface.initGrid(50.0f, 4, 4);
    for (int i = 0; i < copies; ++i) surface.addPatch(patch);
    surface.rebuildGrid();
    return surface;
}

SurfaceQuery queryAt(BezierPatchSurface& surface, const Vector3& position) {
    SurfaceQuery query;
    query.moveQuery(position);
    surface.updateQuery(query);
    return query;
}

TEST(BezierPatchSurfaceTest, GridCellsFollowTheBoundingSquare) {
    const BezierPatchSurface surface = surfaceOf(1);
    EXPECT_EQ(surface.getGrid().lastCellIndex, 15);
    EXPECT_EQ(surface.cellIndexOf(5, 4.5f), 10);
    EXPECT_EQ(surface.cellIndexOf(500, 0), -1);
    for (int32_t cell = 0; cell < 16; ++cell) {
        SCOPED_TRACE(cell);
        const bool covered = cell == 5 || cell == 6 || cell == 9 || cell == 10;
        EXPECT_EQ(surface.cellContents(cell).size(), covered ? 1u : 0u);
    }
    EXPECT_TRUE(surface.cellContents(-1).empty());  // read as the last cell
    EXPECT_EQ(surface.slotCount(), 100);
    EXPECT_EQ(surface.getSlot(0).age, 10000);
}

TEST(BezierPatchSurfaceTest, QueryInsideAPatch) {
    BezierPatchSurface surface = surfaceOf(1);
    const SurfaceQuery query = queryAt(surface, Vector3(5, 1, 4.5f));
    EXPECT_EQ(query.hitCount, 1);
    ASSERT_EQ(query.candidates.size(), 1u);
    const SurfaceQueryHit& hit = query.candidates[0];
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.along, 4.5f / 16.0f, 1e-5f);
    EXPECT_NEAR(hit.across, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.height, 1.0f, 1e-5f);
    EXPECT_EQ(hit.attribute, 7);
    EXPECT_EQ(hit.extraAttributes[1], 12);
    EXPECT_EQ(surface.getPatches()[0].cacheSlot, 0);

    // More than 1 m above the surface: located, but no hit.
    const SurfaceQuery above = queryAt(surface, Vector3(5, 3, 4.5f));
    EXPECT_EQ(above.hitCount, 1);
    EXPECT_FALSE(above.candidates[0].hit);
    EXPECT_NEAR(above.candidates[0].along, 4.5f / 16.0f, 1e-5f);

    // Beside the patch, inside its circle.
    const SurfaceQuery beside = queryAt(surface, Vector3(12, 0, 8));
    EXPECT_EQ(beside.hitCount, 0);
    EXPECT_FALSE(beside.candidates[0].hit);

    SurfaceQuery ray;
    EXPECT_TRUE(surface.queryAlongRay(ray, Vector3d(5, 1, 0), Vector3d(0, 0, 2), 1.0, 3.0));
    EXPECT_NEAR(ray.z, 4.0f, 1e-6f);
}

TEST(BezierPatchSurfaceTest, StripsGiveBumps) {
    BezierPatch patch = straightPatch();
    patch.strips.push_back(PatchStrip{0, 0, 2.0f, 4.0f, 0});  // 2..4 m in from edge 1
    BezierPatchSurface surface = surfaceOf(1, patch);
    // On the strip's first offset line: w = 0, a full 0.1 m bump above the surface (0.4 m there).
    const SurfaceQuery onLine = queryAt(surface, Vector3(8, 0.5f, 4.5f));
    EXPECT_NEAR(onLine.candidates[0].height, 0.4f, 1e-5f);
    EXPECT_NEAR(onLine.bumpHeight, 0.5f, 1e-5f);
    EXPECT_EQ(onLine.bumpIntensity, 1.0f);
    // Off the strip the bump is kept from before.
    SurfaceQuery query = queryAt(surface, Vector3(7, 0.5f, 4.5f));
    EXPECT_NEAR(query.bumpHeight, 0.6f + std::cos(0.5f * 1.5707964f) * 0.1f, 1e-5f);
    query.moveQuery(Vector3(3, 1, 4.5f));
    surface.updateQuery(query);
    EXPECT_NEAR(query.bumpHeight, 0.6f + std::cos(0.5f * 1.5707964f) * 0.1f, 1e-5f);

    for (int32_t profile : {1, 2}) {
        SCOPED_TRACE(profile);
        patch.strips[0].profile = profile;
        BezierPatchSurface flat = surfaceOf(1, patch);
        const SurfaceQuery band = queryAt(flat, Vector3(7, 0.5f, 4.5f));
        EXPECT_EQ(band.bumpIntensity, profile == 1 ? 0.6f : 0.3f);
        EXPECT_NEAR(band.bumpHeight, 0.6f, 1e-5f);
    }
}

TEST(BezierPatchSurfaceTest, ClearanceDelaysTheNextTest) {
    BezierPatchSurface surface = surfaceOf(1);
    SurfaceQuery query = queryAt(surface, Vector3(5, 0, -9));  // 17 m from the centre, radius 12
    ASSERT_EQ(query.candidates.size(), 1u);
    EXPECT_NEAR(query.candidates[0].clearance, 5.0f, 1e-5f);
    query.moveQuery(Vector3(7, 0, -9));  // 2 m sideways
    surface.updateQuery(query);
    EXPECT_NEAR(query.candidates[0].clearance, 3.0f, 1e-5f);  // not tested again
    query.moveQuery(Vector3(7, 0, -6));  // 3 m more
    surface.updateQuery(query);
    EXPECT_NEAR(query.candidates[0].clearance, std::sqrt(200.0f) - 12.0f, 1e-4f);
    EXPECT_EQ(surface.getPatches()[0].cacheSlot, -1);
}

TEST(BezierPatchSurfaceTest, TheHundredAndFirstPatchTakesTheOldestSlot) {
    BezierPatchSurface surface = surfaceOf(101);
    SurfaceQuery query = queryAt(surface, Vector3(5, 1, 4.5f));
    EXPECT_EQ(query.hitCount, 101);
    EXPECT_EQ(surface.getPatches()[0].cacheSlot, -1);
    EXPECT_EQ(surface.getPatches()[99].cacheSlot, 99);
    EXPECT_EQ(surface.getSlot(0).patchIndex, 100);
    // The first patch is sampled again when it is met next.
    surface.updateQuery(query);
    EXPECT_EQ(query.hitCount, 101);
    EXPECT_TRUE(query.candidates[0].hit);
    EXPECT_NEAR(query.candidates[0].height, 1.0f, 1e-5f);
}

TEST(BezierPatchSurfaceTest, ClearedPatchesAreNotReadThroughOldCandidates) {
    BezierPatchSurface surface = surfaceOf(1);
    SurfaceQuery query = queryAt(surface, Vector3(5, 1, 4.5f));
    ASSERT_EQ(query.hitCount, 1);
    surface.clearPatches();
    EXPECT_TRUE(surface.havePatchesChanged());
    surface.updateQuery(query);
    EXPECT_EQ(query.hitCount, 0);
    EXPECT_FALSE(surface.havePatchesChanged());
    EXPECT_EQ(surface.getSlot(0).patchIndex, -1);
}

// The patch file of one patch with two strips and the 4 x 4 grid.
std::string patchFileBytes(const BezierPatchSurface& surface) {
    QvBinaryWriter writer;
    writer.write<int32_t>(static_cast<int32_t>(surface.getPatches().size()));
    for (const BezierPatch& patch : surface.getPatches()) surface.writePatch(writer, patch);
    surface.writeGrid(writer);
    return std::string(writer.getBuffer().begin(), writer.getBuffer().end());
}

BezierPatch stripedPatch() {
    BezierPatch patch = straightPatch();
    patch.strips = {PatchStrip{0, 0, 2.0f, 4.0f, 0}, PatchStrip{1, 1, -1.5f, 0.5f, 2}};
    return patch;
}

TEST(BezierPatchSurfaceTest, PatchFileDecodesAsLittleEndianRecordsAndLoads) {
    const BezierPatchSurface source = surfaceOf(1, stripedPatch());
    test::TempFolder folder;
    test::writeFile(folder / "road.patches", patchFileBytes(source));
    const std::string decoded = test::runPython(R"(import struct, sys
d = open(sys.argv[1], 'rb').read()
n, = struct.unpack_from('<i', d, 0); p = 4
out = [n]
for _ in range(n):
    cx, cz, r = struct.unpack_from('<3f', d, p); p += 12
    start = struct.unpack_from('<3f', d, p); p += 12
    end = struct.unpack_from('<3f', d, p); p += 12
    slot, = struct.unpack_from('<i', d, p); p += 4
    cps = struct.unpack_from('<32f', d, p); p += 128
    k, = struct.unpack_from('<i', d, p); p += 4
    strips = [struct.unpack_from('<iiffi', d, p + 20 * i) for i in range(k)]; p += 20 * k
    out += [cx, cz, r, start, end, slot, cps[:4], cps[28:], strips]
size, hc, hr, cols, rows, last = struct.unpack_from('<3f3i', d, p); p += 24
out += [size, hc, hr, cols, rows, last]
filled = []
for c in range(cols * rows):
    k, = struct.unpack_from('<i', d, p); p += 4
    idx = struct.unpack_from('<%di' % k, d, p); p += 4 * k
    if idx: filled.append((c, idx))
assert p == len(d), (p, len(d))
out.append(filled)
print(out)
)",
                                                folder / "road.patches");
    EXPECT_EQ(decoded,
              "[1, 5.0, 8.0, 12.0, (0.0, 0.0, 1.0), (16.0, 0.0, 1.0), -1, (10.0, 0.0, 0.0, 1.0), (0.0, 2.0, 16.0, 1.0), "
              "[(0, 0, 2.0, 4.0, 0), (1, 1, -1.5, 0.5, 2)], 50.0, 2.0, 2.0, 4, 4, 15, "
              "[(5, (0,)), (6, (0,)), (9, (0,)), (10, (0,))]]\n");

    BezierPatchSurface loaded;
    ASSERT_TRUE(loaded.load(folder / "road.patches"));
    EXPECT_TRUE(loaded.isLoaded());
    ASSERT_EQ(loaded.getPatches().size(), 1u);
    const BezierPatch& patch = loaded.getPatches()[0];
    EXPECT_EQ(patch.controlPoints, source.getPatches()[0].controlPoints);
    EXPECT_EQ(patch.strips.size(), 2u);
    EXPECT_EQ(patch.strips[1].secondOffset, 0.5f);
    EXPECT_EQ(patch.attribute, 0);  // not part of the file
    EXPECT_EQ(loaded.getGrid().cells, source.getGrid().cells);
    EXPECT_EQ(queryAt(loaded, Vector3(5, 1, 4.5f)).hitCount, 1);

    BezierPatchSurface absent;
    EXPECT_FALSE(absent.load(folder / "missing.patches"));
    EXPECT_FALSE(absent.isLoaded());
}

TEST(BezierPatchSurfaceTest, StoredCacheSlotsAreNotTrusted) {
    BezierPatchSurface source = surfaceOf(1, stripedPatch());
    queryAt(source, Vector3(5, 1, 4.5f));  // samples the patch into slot 0
    ASSERT_EQ(source.getPatches()[0].cacheSlot, 0);
    std::string bytes = patchFileBytes(source);
    const int32_t farSlot = 250;
    std::memcpy(bytes.data() + 40, &farSlot, sizeof farSlot);
    test::TempFolder folder;
    test::writeFile(folder / "road.patches", bytes);
    BezierPatchSurface loaded;
    ASSERT_TRUE(loaded.load(folder / "road.patches"));
    EXPECT_EQ(loaded.getPatches()[0].cacheSlot, -1);
    const SurfaceQuery query = queryAt(loaded, Vector3(5, 1, 4.5f));
    EXPECT_TRUE(query.candidates[0].hit);
}

TEST(BezierPatchSurfaceTest, DamagedPatchFilesAreRefusedWhole) {
    const std::string good = patchFileBytes(surfaceOf(1, stripedPatch()));
    ASSERT_EQ(good.size(), 4u + 212u + 24u + 16u * 4u + 4u * 4u);
    const auto withInt = [&good](size_t offset, int32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"negative patch count", withInt(0, -2), "negative patch count (-2)"},
        {"patch count beyond the file", withInt(0, 3), "patch count needing 516 bytes"},
        {"strip count beyond the file", withInt(172, 1000), "strip count needing 20000 bytes"},
        {"negative strip count", withInt(172, -1), "negative strip count (-1)"},
        {"negative grid size", withInt(228, -4), "negative grid size (-4 x 4)"},
        {"grid larger than the file", withInt(232, 1 << 20), "cell grid needing"},
        {"last cell does not match", withInt(236, 99), "last cell index 99 for 16 cells"},
        {"cell lists a missing patch", withInt(240 + 5 * 4 + 4, 3), "lists patch 3 of 2"},
        {"cut short", good.substr(0, good.size() - 2), "ends before its cell entry count"},
        {"empty", std::string(), "ends before its patch count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::writeFile(folder / "road.patches", c.bytes);
        BezierPatchSurface surface = surfaceOf(1);
        const auto cells = surface.getGrid().cells;
        try {
            surface.load(folder / "road.patches");
            ADD_FAILURE() << "accepted";
        } catch (const DataException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(surface.getPatches().size(), 1u);
        EXPECT_EQ(surface.getGrid().cells, cells);
    }
}

}  // namespace
}  // namespace qv
