// The tyre settings the physics publishes and what a tyre request changes per wheel.
#include "qvPhysicsQX/CarTyreSettings.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(CarTyreSettings, PublishedRecord) {
    const std::vector<TyreCompoundInfo> front = {
        {"soft", 1, 8.0f, 0.33f, 80.0f, 100.0f, 27.0f},
        {"medium", 2, 0.0f, 0.33f, 85.0f, 105.0f, 0.0f},
        {"hard", 3, 8.0f, 0.34f, 90.0f, 110.0f, 28.0f},
    };
    const std::vector<TyreCompoundInfo> rear = {{"soft", 1, 8.0f, 0.35f, 80.0f, 100.0f, 27.0f}};
    PGUID id;
    id.set_a(7);
    const std::vector<float> pressures = {26.5f, 26.5f, 25.0f, 25.0f};
    const auto settings = makeTyresRuntimeSettings(id, front, rear, 1, 0, pressures);

    EXPECT_EQ(settings.car_id().a(), 7u);
    EXPECT_EQ(settings.front_compound().current_value(), 1);
    EXPECT_EQ(settings.front_compound().max_value(), 2);
    EXPECT_EQ(settings.rear_compound().max_value(), 0);
    EXPECT_EQ(settings.front_compounds_size(), 3);
    EXPECT_EQ(settings.front_pressure_range_size(), 3);
    EXPECT_EQ(settings.front_brake_temperature_range_size(), 3);
    EXPECT_EQ(settings.rear_compounds_size(), 1);
    EXPECT_EQ(settings.front_treads_mm(1), 20.0f);  // no tread depth given
    EXPECT_EQ(settings.front_temperature_range(0).min_value(), 50.0f);
    EXPECT_EQ(settings.front_core_temperature_range(0).max_value(), 120.0f);
    EXPECT_EQ(settings.front_pressure_range(0).opt_min_value(), 24.0f);
    EXPECT_EQ(settings.front_pressure_range(1).opt_min_value(), 23.0f);  // ideal 0 stands for 26
    ASSERT_EQ(settings.pressures_size(), 4);
    EXPECT_EQ(settings.pressures(2).current_value(), 25.0f);
    EXPECT_EQ(settings.pressures(2).max_value(), 0.0f);
}

TEST(CarTyreSettings, RequestChanges) {
    CarTyresRuntimeSettings request;
    request.set_change_front_tyres(true);
    request.mutable_front_compound()->set_current_value(2);
    request.mutable_rear_compound()->set_current_value(1);
    for (float pressure : {27.0f, 27.5f, 26.0f, 26.5f, 99.0f}) request.add_pressures()->set_current_value(pressure);

    auto changes = tyreRequestChanges(request);
    ASSERT_EQ(changes.size(), 4u);  // entries past the fourth are not used
    EXPECT_EQ(changes[0].newCompound, 2);
    EXPECT_EQ(changes[1].newCompound, 2);
    EXPECT_FALSE(changes[2].newCompound.has_value());
    EXPECT_FALSE(changes[3].newCompound.has_value());
    EXPECT_EQ(changes[3].pressure, 26.5f);

    request.mutable_pressures()->DeleteSubrange(2, 3);
    changes = tyreRequestChanges(request);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].wheel, 1);
}

}  // namespace
}  // namespace qv
