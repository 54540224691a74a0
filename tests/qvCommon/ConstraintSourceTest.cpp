#include "qvCommon/ConstraintSource.h"

#include <gtest/gtest.h>

namespace {

TEST(ConstraintSource, NameOfEachValueAndNoneOutsideTheList) {
    struct Case {
        int32_t value;
        std::string_view name;
    };
    const Case cases[] = {
        {0, "InitialValue"},      {1, "TrackLimit"},     {2, "UpcomingTrackLimit"}, {3, "Wall"},
        {4, "UpcomingWall"},      {5, "EngagedOpponent"}, {6, "OpponentPredicted"}, {7, "OpponentAttack"},
        {8, "PlayerOpponent"},    {9, "Pitlane"},         {10, "RequiredGap"},
        {-1, ""},  // values read from outside may be anything
        {11, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(qv::constraintSourceName(static_cast<qv::ConstraintSource>(c.value)), c.name);
    }
}

}  // namespace
