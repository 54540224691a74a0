// The setup page pairs a setup with its limits into records and sliders and writes the
// sliders back.
#include "qvPhysicsQX/SetupPageRecords.h"

#include "CarSetup.pb.h"
#include "CarSetupLimits.pb.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

void setRange(SetupSettingLimits* record, float min, float max, bool modifiable = true) {
    record->set_min(min);
    record->set_max(max);
    record->set_step(0.5f);
    record->set_is_modifiable(modifiable);
}

struct PageFixture : ::testing::Test {
    PageFixture() {
        auto* balance = limits.mutable_mechanical_balance();
        setRange(balance->mutable_brakes()->mutable_front_bias(), 50.0f, 70.0f);
        setRange(balance->add_arbs(), 1.0f, 8.0f);
        setRange(balance->add_arbs(), 1.0f, 8.0f, false);
        for (int wheel = 0; wheel < 6; ++wheel) {
            setRange(limits.add_suspensions()->mutable_wheel_rate(), 100.0f, 200.0f);
            setRange(limits.add_dampers()->mutable_slow_bump(), 1.0f, 20.0f);
        }
        for (int wheel = 0; wheel < 4; ++wheel) {
            setRange(limits.add_alignments()->mutable_pressure(), 20.0f, 30.0f);
            setRange(limits.mutable_aero()->add_collar_positions(), 0.0f, 100.0f);
        }
        auto* wing = limits.mutable_aero()->mutable_rear_wing_angle();
        setRange(wing, 0.0f, 2.0f);
        for (auto [t, value] : {std::pair{0.0f, 10.0f}, {1.0f, 20.0f}, {2.0f, 40.0f}}) {
            auto* point = wing->mutable_curve()->add_points();
            point->set_t(t);
            point->set_value(value);
        }

        setup.mutable_mechanical_balance()->mutable_brakes()->set_front_bias(75.0f);
        setup.mutable_mechanical_balance()->add_arbs(9.0f);
        setup.mutable_mechanical_balance()->add_arbs(9.0f);
        for (int wheel = 0; wheel < 6; ++wheel) {
            setup.add_suspensions()->set_wheel_rate(300.0f);
            setup.add_dampers()->set_slow_bump(5.0f);
        }
        for (int wheel = 0; wheel < 4; ++wheel) {
            setup.add_alignments()->set_pressure(25.0f);
            setup.mutable_aero()->add_collar_positions_mm(500.0f);
        }
        setup.mutable_aero()->set_rear_wing_angle(30.0f);
    }

    const SetupRecord& find(const std::vector<SetupRecord>& records, const std::string& sliderName) {
        const auto found = std::find_if(records.begin(), records.end(),
                                        [&](const SetupRecord& r) { return r.sliderName() == sliderName; });
        EXPECT_NE(found, records.end()) << sliderName;
        return *found;
    }

    CarSetupDataLimits limits;
    CarSetupData setup;
};

TEST_F(PageFixture, RecordsAreNamedAndOrderedLikeTheSliders) {
    const auto records = buildSetupRecords(setup, limits);
    const auto sliders = makeSetupSliders(records);
    std::vector<std::string> names;
    for (const auto& slider : sliders) names.push_back(slider.name);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "arbs0");
    EXPECT_EQ(names[1], "arbs1");
    const auto position = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(position("brakesfront_bias"), position("wheel_rate_FL"));
    EXPECT_LT(position("wheel_rate_FL"), position("slow_bump_FL"));
    EXPECT_LT(position("slow_bump_FL"), position("pressure_FL"));
    EXPECT_LT(position("pressure_FL"), position("wheel_rate_FR"));
    EXPECT_LT(position("pressure_RR"), position("rear_wing_angle"));
    EXPECT_LT(position("bump_stop_uprate_RL"), position("pressure_RL"));
    // The collars differ in name from their limits: no slider, whatever the limits hold.
    for (const auto& name : names) EXPECT_EQ(name.find("collar"), std::string::npos) << name;
    // Heave-spring records exist but get no slider.
    EXPECT_EQ(records.size() - sliders.size(), 2u * 11u);  // 7 suspension and 4 damper values each

    EXPECT_FLOAT_EQ(find(records, "rear_wing_angle").value, 1.5f);  // read back through the curve
}

TEST_F(PageFixture, OpeningCommitsModifiableValues) {
    const auto records = openSetupRecords(setup, limits);
    EXPECT_EQ(setup.mechanical_balance().brakes().front_bias(), 70.0f);
    EXPECT_EQ(setup.mechanical_balance().arbs(0), 8.0f);
    EXPECT_EQ(setup.mechanical_balance().arbs(1), 9.0f);  // not modifiable
    EXPECT_EQ(setup.suspensions(3).wheel_rate(), 200.0f);
    EXPECT_EQ(setup.suspensions(4).wheel_rate(), 300.0f);  // heave springs are not written
    EXPECT_EQ(setup.aero().collar_positions_mm(0), 500.0f);
    EXPECT_FLOAT_EQ(setup.aero().rear_wing_angle(), 30.0f);
}

TEST_F(PageFixture, ApplyingSlidersWritesByPosition) {
    auto records = openSetupRecords(setup, limits);
    std::vector<float> values;
    for (const auto& slider : makeSetupSliders(records)) values.push_back(slider.value);
    const auto indexOf = [&](const std::string& name) {
        const auto sliders = makeSetupSliders(records);
        return static_cast<size_t>(
            std::find_if(sliders.begin(), sliders.end(), [&](const SetupSlider& s) { return s.name == name; }) -
            sliders.begin());
    };
    values[indexOf("arbs0")] = 9.0f;
    values[indexOf("arbs1")] = 2.0f;
    values[indexOf("rear_wing_angle")] = 0.25f;
    applySetupSliders(records, values);
    EXPECT_EQ(setup.mechanical_balance().arbs(0), 8.0f);
    EXPECT_EQ(setup.mechanical_balance().arbs(1), 9.0f);
    EXPECT_FLOAT_EQ(setup.aero().rear_wing_angle(), 12.5f);

    // Fewer sliders than records: the rest keep their values.
    applySetupSliders(records, std::vector<float>{3.0f});
    EXPECT_EQ(setup.mechanical_balance().arbs(0), 3.0f);
    EXPECT_FLOAT_EQ(setup.aero().rear_wing_angle(), 12.5f);
}

TEST_F(PageFixture, ShortSetupListsAreSafe) {
    CarSetupData shortSetup;
    shortSetup.mutable_mechanical_balance()->add_arbs(4.0f);  // two limit records, one value
    shortSetup.add_alignments()->set_pressure(40.0f);
    const auto records = openSetupRecords(shortSetup, limits);
    EXPECT_EQ(shortSetup.mechanical_balance().arbs_size(), 1);
    EXPECT_EQ(shortSetup.alignments_size(), 1);
    EXPECT_EQ(shortSetup.alignments(0).pressure(), 30.0f);
    for (const auto& record : records) EXPECT_NE(record.sliderName(), "arbs1");
}

}  // namespace
}  // namespace qv
