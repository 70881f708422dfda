// Envelopes: each span shape and behaviour against hand-worked values, the host's sample moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/scene.h"

using namespace host;

// Keys as the host's scene files write them, "VALUE TIME SHAPE P1 .. P6" (numbers left out: 0),
// separated by '|', and the behaviours.
static Envelope envelope(const std::string& text, int pre = 1, int post = 1) {
    Envelope e;
    e.pre = Behavior(pre);
    e.post = Behavior(post);
    std::istringstream keys(text);
    for (std::string one; std::getline(keys, one, '|');) {
        std::istringstream in(one);
        double n[9] = {};
        for (int i = 0; i < 9 && in >> n[i]; ++i) {}
        e.append(Key{n[1], n[0], SpanShape(int(n[2])), {n[3], n[4], n[5], n[6], n[7], n[8]}});
    }
    return e;
}

static double at(const Envelope& e, double t) { return e.evaluate(t, t) ? t : NAN; }  // t: the time, then the value

TEST(Envelope, EachSpanShapeAgainstHandWorkedValues) {
    // TCB (tension 0 alone straight, 1 eases); Hermite; old Bezier; linear, stepped, 2D Bezier keys beside TCB; 2D Bezier.
    const struct { const char* keys; double time, value; } rows[] = {
        {"0 0 | 1 1", 0.25, 0.25}, {"0 0 0 1 | 1 1 0 1", 0.25, 0.15625}, {"0 0 | 1 1 | 0 3", 0.5, 0.625}, {"0 0 | 1 1 0 0 0.5 | 0 3", 0.5, 2.0 / 3},
        {"0 0 | 1 1 0 0 0.5 | 0 3", 2, 17.0 / 24}, {"0 0 | 1 1 0 0 0 0.5 | 0 3", 0.5, 7.0 / 12}, {"0 0 | 1 1 0 0.5 | 3 3", 2, 1.875},
        {"0 0 0 0 0 0.5 | 1 1", 0.5, 0.4375}, {"0 0 1 0 0 0 0 2 | 1 2 1 0 0 0 -1", 1, 0.875}, {"0 0 2 0 0 0 0 2 | 1 2 2 0 0 0 -1", 1, 0.875},
        {"0 0 1 | 1 1 1 0 0 0 3 3 | 0 3 1", 2, 0.75}, {"0 0 1 | 1 1 1 0 0 0 3 3 | 0 3 1", 0.5, 0.375}, {"0 0 | 1 1 3 1 | 3 2", 1.5, 1.9375},
        {"0 0 | 1 1 4 1 | 3 2", 1.5, 1.9375}, {"0 0 3 1 | 1 1 0 1", 0.5, 0.625}, {"0 0 5 0 0 0.5 1 | 1 1 0 1", 0.5, 0.75},
        {"0 0 5 0 0 -2e-6 1e-5 | 1 1 0 1", 0.5, 0.375}, {"0 0 5 0 0 0 1e-5 | 1 1 0 1", 0.5, 0.625},
        {"0 0 5 0 0 1 0.5 | 1 3 5 -1 0.5", 1, 16.0 / 27}, {"0 0 5 0 0 1 0.5 | 1 3 5 -1 0.5", 1.5, 0.875},
        {"0 0 5 0 0 0.5 0 | 1 1 5 -0.5", 0.296875, 0.15625}, {"0 0 | 1 3 5 -1", 1.5, 0.625}, {"0 0 5 0 0 6 1 | 1 3 5 -1 0.5", 2.25, 0.875},
        {"0 0 5 0 0 -1 5 | 1 3 5 -1 0.5", 1.125, 0.6875}};
    for (const auto& r : rows) EXPECT_NEAR(at(envelope(r.keys), r.time), r.value, 1e-9) << r.keys << " at " << r.time;
}

TEST(Envelope, EachBehaviourOnBothSidesAndFiniteValuesFromFiniteKeys) {
    // B: 1, 3, 2 at 0, 1, 2 s, linear. A row's behaviour is the pre one before 0, the post one after, the other
    // constant. Then linear beside a TCB, stepped, 2D Bezier and Hermite end span; one key; keys at one time; NaN.
    const char *const B = "1 0 | 3 1 3 | 2 2 3", *const Z = "2 1 | 3 1";
    const struct { const char* keys; int behaviour; double time, value; } rows[] = {
        {B, 0, -1, 0}, {B, 0, 3, 0}, {B, 1, -1, 1}, {B, 1, 3, 2}, {B, 2, 2.5, 2}, {B, 2, 5.5, 2.5}, {B, 2, -0.5, 2.5}, {B, 2, -3.5, 2},
        {B, 3, 2.5, 2.5}, {B, 3, 4.5, 2}, {B, 3, 6.5, 2.5}, {B, 3, -0.5, 2}, {B, 3, -2.5, 2.5}, {B, 4, 2.5, 3}, {B, 4, 5.5, 4.5}, {B, 4, -0.5, 1.5},
        {B, 4, -3.5, 0}, {B, 5, 3, 1}, {B, 5, -1, -1}, {"0 0 | 1 1 | 0 3", 5, -1, -1}, {"0 0 | 1 1 | 0 3", 5, 5, -1}, {"0 0 | 1 1 4", 5, -1, 0},
        {"0 0 | 1 1 4", 5, 2, 1}, {"5 0 | 1 1 4", 5, -HUGE_VAL, 5}, {"0 0 5 0 0 0.5 1 | 1 1 5 -0.25 -1", 5, -1, -2},
        {"0 0 5 0 0 0.5 1 | 1 1 5 -0.25 -1", 5, 1.5, 3}, {"0 0 1 0 0 0 0 3 | 1 2 1 0 0 0 1", 5, -2, -3},
        {"0 0 1 0 0 0 0 3 | 1 2 1 0 0 0 1", 5, 4, 2}, {"0 0 | 1 1 5 0 1e-5", 5, 2, 0}, {"5 1", 0, -3, 5}, {Z, 2, -3, 2}, {Z, 3, 5, 3},
        {Z, 4, -3, 2}, {Z, 5, 5, 3}, {B, 2, NAN, 1}, {B, 2, -HUGE_VAL, 1}, {"1 -6e307 | 2 6e307", 3, -1e308, 4.0 / 3},
        {"1 0.5 | 3 1.5 3 | 2 2.5 3", 2, 3, 2}};
    for (const auto& r : rows)
        EXPECT_NEAR(at(envelope(r.keys, r.time < 0 ? r.behaviour : 1, r.time < 0 ? 1 : r.behaviour), r.time), r.value, 1e-12)
            << r.keys << " behaviour " << r.behaviour << " at " << r.time;
    // Finite keys give finite values at every time (behaviour 6: one the host does not number).
    for (const char* keys : {"1e308 0 | -1e308 1 | 1e308 2", "0 0 0 -1e300 | 1 1 0 1e300 1e300 1e300", "0 0 1 0 0 0 0 1e308 | 1 1e-300 | 0 1e300 4",
                             "0 0 5 0 0 1e-300 1e308 | 1e308 1e-300 5 -1e-300 -1e308", "-1e308 -1e308 3 | 1e308 1e308 1 0 0 0 1e308"})
        for (int b = 0; b <= 6; ++b)
            for (double t : {-HUGE_VAL, -1e308, -1e300, -1.0, 1e-310, 0.5, 1.5, 1e300, 1e308, HUGE_VAL})
                EXPECT_TRUE(std::isfinite(at(envelope(keys, b, b), t))) << keys << " " << b << " " << t;
}

TEST(Envelope, KeysMadeWithoutAShapeAreTcbAndTheLensFocusesNoNearerThanAMicrometre) {
    Camera cam;
    cam.add_standard_channels(true);
    Envelope& e = *cam.focal_envelope();
    for (double t : {3.0, 0.0, 1.0}) e.create(t, t == 3 ? 100 : 1);
    EXPECT_NEAR(at(e, 2.0 / 3), 1 - 4.0 / 27 * 33, 1e-9);  // 1 + h4(2/3) x the tangent reaching key 1: below 0
    EXPECT_EQ(cam.focal_distance_at(2.0 / 3), 1e-6);
    e.post = Behavior::Linear;
    Envelope copy;
    copy = Envelope(e);
    EXPECT_EQ(at(copy, 4), 149.5);  // copies keep the behaviours
}

// Each sample move through its keys, at every frame from 2 s before to 2 s after its range, and
// a TCB move's tangents at key 1 as the host wrote them into its P4 and P5.
TEST(Envelope, TheHostsSampleMovesFrameByFrame) {
    std::ifstream file(std::string(TAVERIN_SCENES_DIR) + "/../data/sample_moves.txt");
    std::vector<std::pair<std::string, Envelope>> samples;
    std::string line, name, keys;
    for (int pre, post; std::getline(file, line);)
        if (line.rfind("move_", 0) == 0) name = line, keys.clear();
        else if (line.rfind("  Key ", 0) == 0) keys += line.substr(6) + "|";
        else if (std::sscanf(line.c_str(), "  Behaviors %d %d", &pre, &post) == 2) samples.push_back({name, envelope(keys, pre, post)});
    ASSERT_EQ(samples.size(), 14u);
    for (const auto& [name, e] : samples) {
        const Key &k0 = *e.keys.at(0), &k1 = *e.keys.at(1), &k2 = *e.keys.at(2);
        for (const Key* k : {&k0, &k1, &k2}) EXPECT_EQ(at(e, k->time), k->value) << name;
        const double h = 1e-7, period = k2.time - k0.time, end_slope = (k2.value - at(e, k2.time - h)) / h;
        if (k1.shape == SpanShape::Tcb) {
            EXPECT_NEAR((k1.value - at(e, k1.time - h)) / h, k1.params[3] / (k1.time - k0.time), 1e-5) << name;
            EXPECT_NEAR((at(e, k1.time + h) - k1.value) / h, k1.params[4] / (k2.time - k1.time), 1e-5) << name;
        }
        for (int n = -60; n <= std::stoi(name.substr(name.find(' '))) + 60; ++n) {
            const double t = n / 30.0, v = at(e, t);
            const Key &a = t < k1.time ? k0 : k1, &b = t < k1.time ? k1 : k2;
            double expected = v;  // spline spans: checked at the keys and key 1's tangents
            if (t < k0.time) expected = e.pre == Behavior::Reset ? 0 : k0.value;
            else if (t > k2.time && e.post == Behavior::Constant) expected = k2.value;
            else if (t > k2.time && e.post == Behavior::Repeat) expected = at(e, t - period * (t - period < k2.time ? 1 : 2));
            else if (t > k2.time && e.post == Behavior::Linear) expected = k2.value + end_slope * (t - k2.time);
            else if (t < b.time && b.shape == SpanShape::Stepped) expected = a.value;
            else if (b.shape == SpanShape::Linear) expected = a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time);
            EXPECT_NEAR(v, expected, 1e-5) << name << ": frame " << n;
        }
    }
}
