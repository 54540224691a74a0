#include "qvCommon/WorldGrid.h"

#include "support/CapturedLog.h"
#include "support/ExpectError.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

using Ids = std::vector<uint64_t>;

// The client's scene grid: 32000 x 32000 world units in cells of 512.
class WorldGridTest : public testing::Test {
protected:
    WorldGrid grid{{32000.0f, 32000.0f}, 512.0f};

    Ids atPoint(Vector2 p) const {
        Ids out;
        grid.queryPoint(p, out);
        return out;
    }
    Ids inRect(const Rect2& r) const {
        Ids out;
        grid.queryRect(r, out);
        return out;
    }
};

TEST_F(WorldGridTest, SceneGridHas63By63CellsAndTruncatesTowardZero) {
    EXPECT_EQ(grid.cellsAcross(), 63);
    EXPECT_EQ(grid.cellsDown(), 63);
    EXPECT_EQ(grid.cellIndexAt({0, 0}), 31 * 63 + 31);
    EXPECT_EQ(grid.cellIndexAt({-16000, -16000}), 0);
    EXPECT_EQ(grid.cellIndexAt({-16300, 0}), 31 * 63);  // less than a cell past the low edge: column 0
    EXPECT_EQ(grid.cellIndexAt({-16600, 0}), std::nullopt);
    EXPECT_EQ(grid.cellIndexAt({16200, 0}), 31 * 63 + 62);  // the last cell reaches to 16256
    EXPECT_EQ(grid.cellIndexAt({16300, 0}), std::nullopt);

    WorldGrid traffic{{40960.0f, 40960.0f}, 512.0f};
    EXPECT_EQ(traffic.cellsAcross(), 80);
}

TEST_F(WorldGridTest, PointQueryIncludesEdgesAndRectQueryNeedsOverlap) {
    grid.addActor(7, {{0, 0}, {100, 100}}, 0);
    grid.addActor(3, {{50, 50}, {60, 60}}, 0);

    EXPECT_EQ(atPoint({55, 55}), (Ids{3, 7}));
    EXPECT_EQ(atPoint({100, 50}), (Ids{7}));  // on the max edge
    EXPECT_EQ(atPoint({0, 0}), (Ids{7}));     // on the min corner
    EXPECT_EQ(atPoint({100.5f, 50}), Ids{});

    EXPECT_EQ(inRect({{99, 99}, {200, 200}}), (Ids{7}));
    EXPECT_EQ(inRect({{100, 0}, {200, 100}}), Ids{});  // shares an edge only
    EXPECT_EQ(inRect({{100, 100}, {200, 200}}), Ids{});  // shares a corner only
    EXPECT_EQ(inRect({{-10000, -10000}, {10000, 10000}}), (Ids{3, 7}));  // many cells, listed once
}

TEST_F(WorldGridTest, ActorSpanningCellsIsFoundInEachAndRemovedFromAll) {
    // The max corner on a cell boundary (x = 512 is column 32's start) files the next cell too.
    grid.addActor(5, {{-100, -100}, {512, 10}}, 0);
    EXPECT_EQ(atPoint({512, 0}), (Ids{5}));
    EXPECT_EQ(atPoint({-50, 0}), (Ids{5}));
    EXPECT_EQ(grid.getActorRect(5)->max.x, 512.0f);

    uint64_t container = 99;
    grid.removeActor(5, container);
    EXPECT_EQ(container, 0u);
    EXPECT_EQ(atPoint({512, 0}), Ids{});
    EXPECT_EQ(atPoint({-50, 0}), Ids{});
    EXPECT_EQ(grid.getActorRect(5), std::nullopt);
}

TEST_F(WorldGridTest, WorldCoveringRectangleMakesBoundlessActor) {
    grid.addActor(1, {{-16000, -16000}, {16000, 16000}}, 0);
    grid.addActor(2, {{-15999, -16000}, {16000, 16000}}, 0);
    EXPECT_EQ(grid.getActorRect(1), std::nullopt);  // boundless
    ASSERT_TRUE(grid.getActorRect(2).has_value());
    EXPECT_EQ(atPoint({-15000, 15000}), (Ids{1, 2}));
    EXPECT_EQ(atPoint({-15999.5f, 0}), (Ids{1}));
    // Boundless actors answer every rectangle query.
    EXPECT_EQ(inRect({{-16000, -16000}, {-15999.5f, -15999.5f}}), (Ids{1}));
}

TEST_F(WorldGridTest, PointOutsideTheGridFindsOnlyBoundlessActors) {
    grid.addBoundlessActor(1, 0);
    // A band across the world in x, filed in every column of rows 31 to 33: past the high x
    // edge a point would otherwise land in column 0 of the next row, past the low edge in
    // the last column of the row before, and the band's rectangle holds both points.
    grid.addActor(2, {{-17000, 0}, {17000, 1000}}, 0);
    EXPECT_EQ(atPoint({0, 800}), (Ids{1, 2}));
    EXPECT_EQ(atPoint({16700, 800}), (Ids{1}));
    EXPECT_EQ(atPoint({-17000, 800}), (Ids{1}));
    EXPECT_EQ(atPoint({0, 1.0e30f}), (Ids{1}));
    EXPECT_EQ(atPoint({NAN, 0}), (Ids{1}));
    grid.updateObserver({1.0e9f, -1.0e9f});
    EXPECT_EQ(grid.visible(), (Ids{1}));
}

TEST_F(WorldGridTest, DuplicateAddsThrowAndChangeNothing) {
    grid.addActor(42, {{0, 0}, {10, 10}}, 0);
    EXPECT_EQ(test::errorOf<WorldException>([&] { grid.addActor(42, {{20, 20}, {30, 30}}, 0); }),
              "Trying to add an actor that is already in the world\nGuid: 42");
    EXPECT_EQ(atPoint({25, 25}), Ids{});
    EXPECT_EQ(atPoint({5, 5}), (Ids{42}));

    grid.addBoundlessActor(43, 0);
    EXPECT_EQ(test::errorOf<WorldException>([&] { grid.addBoundlessActor(43, 0); }),
              "Trying to add a boundless actor that is already in the world\nGuid: 43");
}

TEST_F(WorldGridTest, ActorInBothListsIsRemovedCellsFirst) {
    grid.addActor(9, {{0, 0}, {10, 10}}, 0);
    grid.addActor(9, {{-20000, -20000}, {20000, 20000}}, 0);  // world-covering: boundless as well
    EXPECT_EQ(atPoint({5, 5}), (Ids{9, 9}));                   // duplicates are kept
    grid.removeActor(9);
    EXPECT_EQ(grid.getActorRect(9), std::nullopt);
    EXPECT_EQ(atPoint({-5000, 5}), (Ids{9}));
    grid.removeActor(9);
    EXPECT_EQ(atPoint({-5000, 5}), Ids{});
}

TEST_F(WorldGridTest, UnknownActorsAreRefused) {
    test::CapturedLog log;
    EXPECT_EQ(test::errorOf<WorldException>([&] { grid.removeActor(77); }),
              "Trying to remove an actor that is not in the world");
    const auto gameplay = log.messagesOf("gameplay");
    ASSERT_EQ(gameplay.size(), 1u);
    EXPECT_EQ(gameplay[0], std::make_pair(int32_t{SPDLOG_LEVEL_WARN},
                                          std::string("Trying to remove an actor that is not in the world")));

    EXPECT_EQ(test::errorOf<WorldException>([&] { grid.updateActor(77, {{0, 0}, {1, 1}}); }),
              "Trying to update an actor that is not in the world");
    EXPECT_EQ(log.messagesOf("gameplay").size(), 1u);  // no warning of its own
}

TEST_F(WorldGridTest, UpdateMovesActorAndKeepsItsContainer) {
    grid.enableContainer(500);
    grid.addActor(4, {{0, 0}, {10, 10}}, 500);
    grid.updateActor(4, {{1000, 1000}, {1010, 1010}});
    EXPECT_EQ(atPoint({5, 5}), Ids{});
    EXPECT_EQ(atPoint({1005, 1005}), (Ids{4}));
    grid.disableContainer(500);
    EXPECT_EQ(atPoint({1005, 1005}), Ids{});  // still filed under container 500

    // Into and out of the boundless list.
    grid.updateActor(4, {{-17000, -17000}, {17000, 17000}});
    EXPECT_EQ(grid.getActorRect(4), std::nullopt);
    grid.updateActorCircle(4, {200, 3, 300}, 5);
    EXPECT_EQ(grid.getActorRect(4)->min, Vector2(195, 295));
    uint64_t container = 0;
    grid.removeActor(4, container);
    EXPECT_EQ(container, 500u);
}

TEST_F(WorldGridTest, ActorOutsideEveryCellKeepsItsContainerAndRectangle) {
    const Rect2 faraway{{50000, 50000}, {50010, 50010}};
    grid.addActor(8, faraway, 600);
    EXPECT_EQ(inRect({{-16000, -16000}, {16000, 16000}}), Ids{});
    ASSERT_TRUE(grid.getActorRect(8).has_value());
    EXPECT_EQ(grid.getActorRect(8)->min, faraway.min);

    // Moved into the world it still belongs to container 600, which is disabled.
    grid.updateActor(8, {{0, 0}, {10, 10}});
    EXPECT_EQ(atPoint({5, 5}), Ids{});
    grid.enableContainer(600);
    EXPECT_EQ(atPoint({5, 5}), (Ids{8}));
    uint64_t container = 0;
    grid.removeActor(8, container);
    EXPECT_EQ(container, 600u);
}

TEST_F(WorldGridTest, DisabledContainersFilterBothQueries) {
    test::CapturedLog log;
    grid.addActor(1, {{0, 0}, {10, 10}}, 0);
    grid.addActor(2, {{0, 0}, {10, 10}}, 77);
    grid.addBoundlessActor(3, 77);
    EXPECT_EQ(atPoint({5, 5}), (Ids{1}));
    EXPECT_EQ(inRect({{1, 1}, {2, 2}}), (Ids{1}));

    grid.enableContainer(77);
    grid.enableContainer(77);  // once only
    EXPECT_EQ(atPoint({5, 5}), (Ids{1, 2, 3}));
    EXPECT_EQ(inRect({{1, 1}, {2, 2}}), (Ids{1, 2, 3}));

    SceneActorData actor;
    actor.set_enabling_container_guid(77);
    EXPECT_TRUE(grid.isContainerEnabled(actor));
    grid.disableContainer(77);
    grid.disableContainer(77);
    EXPECT_FALSE(grid.isContainerEnabled(actor));
    EXPECT_TRUE(grid.isContainerEnabled(SceneActorData{}));  // container 0 is always enabled
    EXPECT_EQ(atPoint({5, 5}), (Ids{1}));

    EXPECT_EQ(log.messagesOf("gameplay"),
              (std::vector<std::pair<int32_t, std::string>>{{SPDLOG_LEVEL_INFO, "[WorldGrid] Enabled Container 77"},
                                                            {SPDLOG_LEVEL_INFO, "[WorldGrid] Disabled Container 77"}}));
}

TEST_F(WorldGridTest, ObserverGetsEnteredAndLeftSets) {
    grid.addActor(1, {{0, 0}, {10, 10}}, 0);
    grid.addActor(2, {{5, 5}, {20, 20}}, 0);
    grid.addActor(3, {{15, 15}, {30, 30}}, 0);

    grid.updateObserver({7, 7});
    EXPECT_EQ(grid.visible(), (Ids{1, 2}));
    EXPECT_EQ(grid.entered(), (Ids{1, 2}));
    EXPECT_EQ(grid.left(), Ids{});

    grid.updateObserver({17, 17});
    EXPECT_EQ(grid.visible(), (Ids{2, 3}));
    EXPECT_EQ(grid.entered(), (Ids{3}));
    EXPECT_EQ(grid.left(), (Ids{1}));

    grid.updateObserver({17, 17});
    EXPECT_EQ(grid.entered(), Ids{});
    EXPECT_EQ(grid.left(), Ids{});
}

TEST_F(WorldGridTest, ClearKeepsEnabledContainers) {
    grid.enableContainer(5);
    grid.addActor(1, {{0, 0}, {10, 10}}, 5);
    grid.addBoundlessActor(2, 0);
    grid.updateObserver({1, 1});
    grid.clear();
    EXPECT_EQ(atPoint({1, 1}), Ids{});
    EXPECT_TRUE(grid.visible().empty());
    grid.addActor(1, {{0, 0}, {10, 10}}, 5);  // no longer a duplicate
    EXPECT_EQ(atPoint({1, 1}), (Ids{1}));
}

TEST_F(WorldGridTest, ActorIndexFindsPositionsByGuid) {
    EXPECT_EQ(grid.findActorIndex(1), -1);
    SceneData scene;
    for (uint64_t guid : {900u, 5u, 300u}) scene.add_scene_actors()->set_guid(guid);
    grid.buildActorIndex(scene);
    EXPECT_EQ(grid.findActorIndex(900), 0);
    EXPECT_EQ(grid.findActorIndex(5), 1);
    EXPECT_EQ(grid.findActorIndex(300), 2);
    EXPECT_EQ(grid.findActorIndex(6), -1);

    grid.buildActorIndex(std::vector<SceneActorData>{scene.scene_actors(2)});
    EXPECT_EQ(grid.findActorIndex(300), 0);
    EXPECT_EQ(grid.findActorIndex(900), -1);
}

}  // namespace
}  // namespace qv
