#include "qvCommon/TrackLayoutBezier.h"

#include "support/PythonOracle.h"
#include "qvCommonMinimal/Exceptions.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace qv {
namespace {

// A straight 160 m layout along +z written by Python's struct module: edge A at x = 10
// (1 m higher), edge B at x = 0, handles at thirds so samples fall every 10 m. The file says
// closed, starts at (5, 0, 35), ends at (5, 0, 125) and stores a length of 777.
constexpr const char* kWriteLayout = R"(import struct, sys
def v(x, y, z, w=1.0): return [x, y, z, w]
L = 160.0
zero = v(0, 0, 0, 0)
points = [v(10, 1, 0) + v(10, 1, L / 3) + v(10, 1, 2 * L / 3) + v(0, 0, 0) + v(0, 0, L / 3) + v(0, 0, 2 * L / 3),
          v(10, 1, L) + zero + zero + v(0, 0, L) + zero + zero]
data = struct.pack('<i3f3ffi', 1, 5, 0, 35, 5, 0, 125, 777.0, len(points) - 1)
for p in points: data += struct.pack('<24f', *p)
open(sys.argv[1], 'wb').write(data)
)";

class TrackLayoutBezierTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::runPython(kWriteLayout, path());
        bytes_ = test::readFile(path());
        ASSERT_EQ(bytes_.size(), 36u + 2 * 96u);
    }

    std::filesystem::path path() const { return folder_ / "layout.bin"; }

    // The Python file with its last control-point index replaced, cut to size bytes.
    std::filesystem::path variant(const std::string& name, int32_t lastIndex, size_t size) const {
        std::string changed = bytes_.substr(0, size);
        if (changed.size() >= 36) std::memcpy(changed.data() + 32, &lastIndex, sizeof lastIndex);
        test::writeFile(folder_ / name, changed);
        return folder_ / name;
    }

    test::TempFolder folder_;
    std::string bytes_;
};

TEST_F(TrackLayoutBezierTest, LoadsTheControlPointFile) {
    TrackLayoutBezier layout;
    ASSERT_TRUE(layout.load(path(), false));
    EXPECT_FALSE(layout.isClosed());  // the caller's flag wins over the file's
    EXPECT_EQ(layout.getLastControlPointIndex(), 1);
    EXPECT_EQ(layout.getStoredLength(), 777.0f);
    EXPECT_EQ(layout.getStartPosition(), Vector3(5, 0, 35));
    ASSERT_EQ(layout.getSegments().size(), 2u);
    ASSERT_EQ(layout.getSamples().size(), 16u);  // t = 0 .. 15/16; t = 1 is not sampled

    const auto& samples = layout.getSamples();
    for (size_t j = 0; j < samples.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(samples[j].a.z, 10.0f * j, 1e-4f);
        EXPECT_NEAR(samples[j].b.x, 0.0f, 1e-6f);
        EXPECT_NEAR(samples[j].cumulativeDistance, 10.0f * j, 1e-3f);
    }
    EXPECT_NEAR(samples[3].crossfall, 1.0f / std::sqrt(101.0f), 1e-6f);
    EXPECT_NEAR(layout.getLayoutLength(), 140.0f, 1e-3f);  // up to the second-to-last sample
    EXPECT_NEAR(layout.getSegments()[1].cumulativeDistance, 160.0f, 1e-3f);

    // Halfway between samples 3 and 4, inside the edges.
    EXPECT_NEAR(layout.sampleIndexOf(5, 35), 3.5f, 1e-4f);
    EXPECT_EQ(layout.sampleIndexOf(50, 35), 0.0f);
    EXPECT_EQ(layout.getStartSampleIndex(), 3);
    EXPECT_NEAR(layout.getStartDistance(), 35.0f, 1e-3f);
    EXPECT_EQ(layout.getEndSampleIndex(), 12);
    EXPECT_NEAR(layout.getEndDistance(), 125.0f, 1e-3f);

    EXPECT_TRUE(layout.isInFirstSegment(5, 35));
    EXPECT_FALSE(layout.isInFirstSegment(25, 35));
    EXPECT_EQ(layout.getSamples().back().edgeALine.nx, 0.0f);  // the open end has no edge lines
}

TEST_F(TrackLayoutBezierTest, ClosedLayoutUsesTheStoredLength) {
    TrackLayoutBezier layout;
    ASSERT_TRUE(layout.load(path(), true));
    EXPECT_TRUE(layout.isClosed());
    EXPECT_EQ(layout.getStartDistance(), 0.0f);
    EXPECT_EQ(layout.getStartSampleIndex(), 0);
    EXPECT_EQ(layout.getEndDistance(), 777.0f);
    EXPECT_EQ(layout.getEndSampleIndex(), 1);
    // The last sample's edges run back to the first sample.
    EXPECT_NEAR(layout.getSamples().back().edgeALine.nx, -1.0f, 1e-6f);
}

TEST_F(TrackLayoutBezierTest, LoadingTwiceGivesTheSameGeometry) {
    TrackLayoutBezier layout;
    ASSERT_TRUE(layout.load(path(), false));
    ASSERT_TRUE(layout.load(path(), false));
    EXPECT_EQ(layout.getSegments().size(), 2u);
    EXPECT_NEAR(layout.getSegments()[1].cumulativeDistance, 160.0f, 1e-3f);
}

TEST_F(TrackLayoutBezierTest, MissingOrDamagedFilesLeaveTheLayoutAsItWas) {
    TrackLayoutBezier layout;
    ASSERT_TRUE(layout.load(path(), false));
    EXPECT_FALSE(layout.load(folder_ / "missing.bin", true));
    EXPECT_TRUE(layout.isClosed());
    EXPECT_EQ(layout.getSamples().size(), 16u);

    struct Case {
        const char* name;
        int32_t lastIndex;
        size_t size;
        const char* message;
    };
    const Case cases[] = {
        {"negative count", -1, 228, "declares last control point -1"},
        {"count beyond the file", 2, 228, "declares last control point 2 but holds 228 bytes"},
        {"huge count", 0x7fffffff, 228, "declares last control point 2147483647"},
        {"cut control point", 1, 200, "declares last control point 1 but holds 200 bytes"},
        {"cut header", 1, 20, "holds 20 bytes, shorter than its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            layout.load(variant("damaged.bin", c.lastIndex, c.size), false);
            ADD_FAILURE() << "accepted";
        } catch (const DataException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(layout.getControlPoints().size(), 2u);
        EXPECT_EQ(layout.getSamples().size(), 16u);
        EXPECT_NEAR(layout.getStartDistance(), 35.0f, 1e-3f);
    }
}

TEST_F(TrackLayoutBezierTest, SingleControlPointHasNoSamples) {
    TrackLayoutBezier layout;
    ASSERT_TRUE(layout.load(variant("single.bin", 0, 36 + 96), false));
    EXPECT_EQ(layout.getSegments().size(), 1u);
    EXPECT_TRUE(layout.getSamples().empty());
    EXPECT_EQ(layout.sampleIndexOf(5, 0), 0.0f);
    EXPECT_EQ(layout.getStartDistance(), 0.0f);

    TrackLayoutTracker tracker;
    tracker.startAt(layout, 5, 0);
    tracker.step(layout);
    EXPECT_FALSE(tracker.onLayout);
}

TEST_F(TrackLayoutBezierTest, TrackerFollowsAPositionAlongTheSamples) {
    TrackLayoutBezier layout;
    ASSERT_TRUE(layout.load(path(), false));
    TrackLayoutTracker tracker;
    tracker.startAt(layout, 5, 35);
    EXPECT_TRUE(tracker.onLayout);
    EXPECT_EQ(tracker.sampleIndex, 4);  // the later sample of the enclosing pair
    tracker.step(layout);
    EXPECT_EQ(tracker.sampleIndex, 3);
    EXPECT_NEAR(tracker.distanceAlong, -5.0f, 1e-3f);  // sample 3 lies 5 m before the start

    tracker.moveTo(5, 47);
    EXPECT_EQ(tracker.headingZ, 1.0f);
    EXPECT_EQ(tracker.distanceMoved, 12.0f);
    tracker.moveTo(5, 47);  // no move: nothing changes
    EXPECT_EQ(tracker.distanceMoved, 12.0f);
    tracker.step(layout);
    EXPECT_EQ(tracker.sampleIndex, 4);
    EXPECT_EQ(tracker.distanceMoved, 0.0f);
    EXPECT_NEAR(tracker.distanceAlong, 5.0f, 1e-3f);
    EXPECT_NEAR(tracker.headingAlong, 1.0f, 1e-6f);
    EXPECT_TRUE(tracker.onLayout);

    // 5 m inside both edges is not 6 m inside.
    tracker.setInsideMargin(6.0f);
    tracker.step(layout);
    EXPECT_FALSE(tracker.onLayout);
    EXPECT_EQ(tracker.lastValidSample, 4);

    TrackLayoutTracker outside;
    outside.startAt(layout, 50, 35);
    EXPECT_FALSE(outside.onLayout);
}

}  // namespace
}  // namespace qv
