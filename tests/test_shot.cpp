// The shot over time: a moving object is hit where it stands when clicked, each frame's figures
// follow the module's own marks, and an object is soft from exactly the frame it leaves the
// sharp zone.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "host/program/session/shot.h"
#include "host/trig.h"
#include "picture_reading.h"

using namespace host;
using namespace picture_test;

TEST(Shot, AMovingBallIsHitWhereItStandsWhenClicked) {
    // The ball runs from x = -1 to x = 1 at 5 m over a second; the clicks aim at its centre at
    // 0 s and at 1 s. Each hits it there, and the module focuses at that distance.
    Host h;
    const auto recs = play(h, R"({"camera": {"position": [0, 1, 0], "focal_envelope": [{"time": 0, "value": 3}]},
        "objects": [{"type": "sphere", "name": "Ball", "radius": 0.25,
                     "center": [{"keys": [{"time": 0, "value": -1}, {"time": 1, "value": 1, "shape": "linear"}]}, 1, 5]}],
        "viewports": [{"name": "Cam", "type": "camera", "width": 640, "height": 480}],
        "session": [{"do": "click", "viewport": "Cam", "pixel": [141.72, 239.5]}, {"do": "time", "value": 1},
                    {"do": "click", "viewport": "Cam", "pixel": [141.72, 239.5]},
                    {"do": "click", "viewport": "Cam", "pixel": [497.28, 239.5]}]})");
    const double at = std::sqrt(26.0) - 0.25;  // the centre sqrt(1 + 25) m away
    ASSERT_EQ(recs.size(), 5u);
    for (size_t i : {1u, 4u}) {
        EXPECT_EQ(recs[i].ray.object, "Ball") << i;
        EXPECT_NEAR(recs[i].ray.distance, at, 2e-3) << i;
        EXPECT_NEAR(recs[i].focal_after, recs[i].ray.distance, 1e-6) << i;  // through the module's own pick
    }
    EXPECT_FALSE(recs[3].ray.hit);  // where it was, it is no longer
}

TEST(Shot, EachFramesFiguresAreTheModulesMarksAndSoftnessStartsAsTheBallPassesTheFarLimit) {
    // Focused at 5 m (the far limit at 5.80 m), a ball of 0.25 m rolls away from 5 m to 8 m over
    // 48 frames. Its farthest visible point, on its outline, is sqrt(d² - r²) from the camera; the
    // first frame where that passes the far limit is where it turns soft.
    Host h;
    play(h, R"({"camera": {"position": [0, 1, 0], "focal_distance": 5},
        "objects": [{"type": "sphere", "name": "Ball", "radius": 0.25,
                     "center": [0, 1, {"keys": [{"time": 0, "value": 5}, {"time": 2, "value": 8, "shape": "linear"}]}]}],
        "frames": {"first": 0, "last": 48, "per_second": 24}})");
    Shot shot(h, true, {});
    int first_soft = -1;
    double far = 0;
    for (int f = shot.first(); f <= shot.last(); ++f) {
        const FrameRecord r = shot.play(f);
        const auto radii = h.record.radii(DrawKind::Circle);  // the focus circle and the far circle
        ASSERT_EQ(radii.size(), 2u);
        const ShotChart chart = shot.chart();
        EXPECT_EQ(chart.focus[static_cast<size_t>(f)], static_cast<float>(radii[0])) << f;
        EXPECT_EQ(chart.far_limit[static_cast<size_t>(f)], static_cast<float>(radii[1])) << f;
        EXPECT_EQ(chart.near_limit[static_cast<size_t>(f)], static_cast<float>(h.record.radii(DrawKind::Disc).at(0))) << f;
        far = radii[1];
        const double d = 5 + 3 * f / 48.0;
        if (first_soft < 0 && std::sqrt(d * d - 0.0625) > far) first_soft = f;
    }
    const SoftObject& ball = shot.objects().at(0);
    ASSERT_FALSE(ball.soft.empty());
    EXPECT_EQ(ball.soft.front().from, first_soft);
    EXPECT_EQ(ball.soft.back().to, 48);
    EXPECT_EQ(shot.chart().frames(), 49u);
}

TEST(Shot, TurnsAreWorkedOutWithinTwoUnitsOfTheLastPlace) {
    // The host's own sine, cosine and arc tangent (the same bits on every platform) beside the C
    // runtime's, over angles as far as a million degrees (where the runtime's are exact) and
    // directions in every quadrant.
#if defined(__GLIBC__)
    // glibc's sine, cosine and arc tangent are correctly rounded: within two units of the last place.
    const double reach = 17453.3;
    auto close = [](double got, double want) {
        return std::fabs(got - want) <= 2 * (std::nextafter(std::fabs(want), INFINITY) - std::fabs(want)) + 1e-20;
    };
#else
    // Other runtimes lose digits reducing an angle (their sine near a zero is off by far more
    // than its last place): within a few units of the last place of 1 there.
    const double reach = 100;
    auto close = [](double got, double want) { return std::fabs(got - want) <= 1e-15; };
#endif
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> turn(-reach, reach), side(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        const double x = i < 9 ? (i - 4) * 0.7853981633974483 : turn(rng);
        double s = 0, c = 0;
        sin_cos(x, s, c);
        ASSERT_TRUE(close(s, std::sin(x)) && close(c, std::cos(x))) << x;
        const double y = i < 9 ? (i % 3) - 1.0 : side(rng), z = i < 9 ? (i / 3) - 1.0 : side(rng);
        ASSERT_TRUE(close(angle_of(y, z), std::atan2(y, z)) || (y == 0 && z == 0)) << y << ", " << z;
    }
}
