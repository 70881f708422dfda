// The host application's scene files (.lws): its samples against what their lines say (the
// positions worked out by hand from their keys), small files written here for parents,
// pivots, the lens and names, and every refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "host/program/input/lws_envelope.h"
#include "host/program/input/lws_reader.h"

using namespace host;

namespace {

const std::string kSamples = TAVERIN_HOST_FILES_DIR;
const double kPi = 3.14159265358979323846;

// Reads `text` as a scene file whose objects are found beside the samples.
bool read(const std::string& text, Scene& scene, std::string& error, const LwsLimits& limits = {}) {
    std::vector<Step> steps{Step{}};
    const bool ok = read_lws({"s.lws", text}, kSamples, scene, steps, error, nullptr, limits);
    EXPECT_TRUE(!ok || steps.empty());
    return ok;
}

// A scene of the given item lines and a camera after them.
std::string scene_text(const std::string& items, const std::string& camera = "") {
    return "LWSC\n5\n\nFirstFrame 0\nLastFrame 60\nFramesPerSecond 30\n\n" + items + "\nAddCamera 30000000\n" + camera;
}

// An envelope block: its keys' lines and behaviours.
std::string envelope(std::initializer_list<const char*> keys, const char* behaviors = "1 1") {
    std::string s = "{ Envelope\n\n  " + std::to_string(keys.size()) + "\n";  // blank lines are passed over
    for (const char* k : keys) s += std::string("  Key ") + k + " \t \n";  // so are blanks that end a line
    return s + "  Behaviors " + behaviors + "\n}\n";
}

std::string channel(int i, std::initializer_list<const char*> keys) { return "Channel " + std::to_string(i) + "\n" + envelope(keys); }

}  // namespace

TEST(LwsFile, EverySampleReadsAsItsLinesSay) {
    // The cube (simple_cube.lwo, 12 triangles) moves in X (and Z) by the keys of channel 0 (and
    // 2); the camera is 6.384 m back with ZoomFactor 3.2 and ApertureHeight 0.015 on a 640 x 480
    // frame: a 24 mm lens on a 20 x 15 mm film. Rows: a frame and X, Z there, at keys, between
    // them as the span's shape says, and after the last key as the post behaviour says.
    struct At { int frame; double x, z; };  // kAny: not checked
    const double kAny = NAN;
    const struct { const char* file; int last; double time; std::vector<At> at; } rows[] = {
        {"move_x.lws", 60, 40 / 30.0, {{20, 2.0691125392913818, 0}, {40, -2.3748657703399658, 0}, {60, -2.3748657703399658, 0}}},
        {"move_x_post_constant.lws", 120, 0, {{20, 2.1381859973436792, 0}, {39, -1.6381832361221313, 0}, {90, -1.6381832361221313, 0}}},
        // Linear: the end span's slope, its TCB tangent with no tension being the span's chord.
        {"move_x_post_linear.lws", 120, 5 / 30.0, {{39, -1.6381832361221313, 0}, {60, -5.812065020479079, 0}, {120, -17.73744154721322, 0}}},
        {"move_x_post_repeat.lws", 120, 4, {{59, 2.1381859973436792, 0}, {39 + 39, 0, 0}}},
        {"move_xz_spline.lws", 120, 0, {{20, 2.0153336524963379, kAny}, {40, kAny, -2.6561167240142822}, {89, -0.52300345897674561, -0.11403416842222214}}},
        {"move_xz_hermite.lws", 120, 0, {{60, -0.52300345897674561, kAny}, {89, -0.52300345897674561, -0.095800442759067794}}},
        {"move_xz_bezier.lws", 120, 96 / 30.0, {{20, 1.924918483918713, kAny}, {40, kAny, -2.6561167240142822}, {100, -0.52300345897674561, -0.095800442759067794}}},
        {"move_xz_linear.lws", 120, 9 / 30.0, {{10, 0.9624592419593565, kAny}, {20, 1.924918483918713, kAny}}},
        {"move_xz_stepped.lws", 120, 10 / 30.0, {{19, 0, 0}, {20, 1.924918483918713, 0}, {59, 1.924918483918713, -2.6561167240142822}}},
    };
    for (const auto& r : rows) {
        Source source;
        std::string error;
        ASSERT_TRUE(read_source(kSamples + "/" + r.file, source, error)) << error;
        ASSERT_TRUE(is_lws(source.text) && is_lws("LWSC \t \r\n") && !is_lws("LWSC5\n") && !is_lws("{\"LWSC\": 5}")) << r.file;
        Scene s;
        std::vector<Step> steps;
        ASSERT_TRUE(read_lws(source, kSamples, s, steps, error)) << error;
        ASSERT_EQ(s.objects.size(), 1u) << r.file;
        const Object& o = s.objects[0];
        Vec3 lo, hi;
        o.own_bounds(lo, hi);
        EXPECT_TRUE(o.name == "simple_cube.lwo" && o.kind == Object::Kind::Mesh && o.triangles.size() == 12 &&
                    o.file == kSamples + "/simple_cube.lwo") << r.file;
        EXPECT_TRUE(lo.x == -1.45f && lo.y == 0 && lo.z == -1.2f && hi.x == 1.25f && hi.y == 1.9f && hi.z == 0.9f) << r.file;
        EXPECT_TRUE(s.frames.first == 1 && s.frames.last == r.last && s.frames.per_second == 30 && s.time == r.time) << r.file;
        const Camera& c = s.camera;
        EXPECT_TRUE(std::fabs(c.film_width - 0.02) < 1e-15 && c.film_height == 0.015 && std::fabs(c.focal_length - 24) < 1e-12 && c.f_stop == 4 &&
                    c.focal_distance == 1 && c.flags == 0 && c.name == "Camera") << r.file;
        EXPECT_TRUE(c.position.x == -0.10000002384185791 && c.position.y == 0.94999998807907104 && c.position.z == -6.384000301361084) << r.file;
        EXPECT_TRUE(s.viewports.size() == 2 && s.viewports[0].type == kViewCamera && s.viewports[0].width == 640 &&
                    s.viewports[0].height == 480 && s.viewports[1].type == kViewTop && s.viewports[1].width == 640 &&
                    s.viewports[1].height == 480) << r.file;
        for (const At& a : r.at) {
            const Vec3 p = s.world_at(0, a.frame / 30.0).t;
            EXPECT_TRUE(std::isnan(a.x) || std::fabs(p.x - a.x) < 1e-9) << r.file << " frame " << a.frame << ": " << p.x;
            EXPECT_TRUE(std::isnan(a.z) || std::fabs(p.z - a.z) < 1e-9) << r.file << " frame " << a.frame << ": " << p.z;
        }
    }
}

TEST(LwsFile, ItemsFollowTheirParentsWithPivotsInAnyOrder) {
    // Hand (first in the file) moves with Arm, which comes after it and moves with Base. Base runs
    // along X from 0 to 2 over 2 s, turned 90 degrees (its +Z is the world's +X); Arm stands 2 m
    // along Base's Z, scaled 2, about its pivot (0, 1, 0); Hand 1 m along Arm's X. Hand's origin:
    // (1, 0, 0) - pivot = (1, -1, 0), scaled (2, -2, 0), moved (2, -2, 2), turned (2, -2, -2), then
    // Base's X. The shade hangs 1 m under a light at (0, 5, 0); the camera, 10 m back, aims at Hand.
    const std::string text = scene_text(
        "AddNullObject 10000000 Hand\nParentItem 10000002\nObjectMotion\nNumChannels 1\n" + channel(0, {"1 0 0 0 0 0 0 0 0"}) +
        "AddNullObject Base\nObjectMotion\nNumChannels 4\n" + channel(0, {"0 0 0 0 0 0 0 0 0", "2 2 3 0 0 0 0 0 0"}) +
        channel(3, {"1.5707963267948966 0 0 0 0 0 0 0 0"}) +
        "AddNullObject 10000002 Arm\nObjectMotion\nNumChannels 9\n" + channel(2, {"2 0 0 0 0 0 0 0 0"}) + channel(6, {"2 0 0 0 0 0 0 0 0"}) +
        channel(7, {"2 0 0 0 0 0 0 0 0"}) + channel(8, {"2 0 0 0 0 0 0 0 0"}) + "PivotPosition 0 1 0\nParentItem 10000001\n" +
        "AddNullObject Shade\nParentItem 20000000\nObjectMotion\nNumChannels 2\n" + channel(1, {"-1 0 0 0 0 0 0 0 0"}) +
        "ShadowOptions 7\n" + channel(0, {"9 0 0 0 0 0 0 0 0"}) +  // not its motion's: passed over
        "AddLight 20000000\nLightName Key light\nLightColor 1 1 1\nLightMotion\nNumChannels 3\n" + channel(1, {"5 0 0 0 0 0 0 0 0"}),
        "CameraMotion\nNumChannels 3\n" + channel(1, {"-2 0 0 0 0 0 0 0 0"}) + channel(2, {"-10 0 0 0 0 0 0 0 0"}) + "TargetItem 10000000\n");
    Scene s;
    std::string error;
    ASSERT_TRUE(read(text, s, error)) << error;
    ASSERT_EQ(s.objects.size(), 5u);  // the light's stand-in last
    EXPECT_TRUE(s.objects[4].name == "Key light" && s.objects[4].kind == Object::Kind::Null);
    for (const auto& [t, x] : {std::pair{0.0, 2.0}, {1.0, 3.0}, {3.0, 4.0}}) {
        const Vec3 hand = s.world_at(0, t).t, shade = s.world_at(3, t).t;
        EXPECT_TRUE(std::fabs(hand.x - x) < 1e-12 && std::fabs(hand.y + 2) < 1e-12 && std::fabs(hand.z + 2) < 1e-12) << t;
        EXPECT_TRUE(shade.x == 0 && shade.y == 4 && shade.z == 0) << t;
    }
    s.set_time(1);
    EXPECT_NEAR(s.camera.heading, std::atan2(3.0, 8.0), 1e-12);
    EXPECT_NEAR(s.camera.pitch, 0, 1e-12);
}

TEST(LwsFile, ChainsOfParentsKeepTheirItemsWithinTheScenesExtent) {
    // Each number is within its limits, but not what a chain makes of them: the camera 5 m
    // beyond an object at the edge of the extent stops at the edge; 40 objects each scaled 1e9
    // and each the parent of the next would make a scale of 1e360, beyond a double's range.
    std::string text = "AddNullObject Edge\nObjectMotion\n" + channel(0, {"1e9 0 0 0 0 0 0 0 0"});
    for (int i = 1; i <= 40; ++i) {
        char parent[16];
        std::snprintf(parent, sizeof parent, "1%07X", i - 1);
        text += "AddNullObject Big\nObjectMotion\n" + channel(6, {"1e9 0 0 0 0 0 0 0 0"}) + channel(7, {"1 0 0 0 0 0 0 0 0"}) +
                "ParentItem " + parent + "\n";
    }
    Scene s;
    std::string error;
    ASSERT_TRUE(read(scene_text(text, "ParentItem 10000000\nCameraMotion\n" + channel(0, {"5 0 0 0 0 0 0 0 0"})), s, error)) << error;
    EXPECT_EQ(s.camera.position.x, 1e9);
    const Affine w = s.world_at(40, 0);
    EXPECT_TRUE(w.m[0][0] == 1e9 && w.m[1][1] == 1 && w.t.x == 1e9) << w.m[0][0] << " " << w.t.x;
}

TEST(LwsFile, TheLensFilmAndViewComeFromZoomApertureFrameAndPixelAspect) {
    // H = 0.02 m: the focal length is 10 mm per unit of zoom. The zoom runs linearly from 2 to
    // 4 in the first second, then by Hermite to 6 (incoming tangent 1): at 1.5 s, with the linear
    // key's outgoing tangent (4 - 2 + 2) / 2 = 2, it is 5 + 2/8 - 1/8; before the first key it is
    // reset to 0 (a focal length of 0.1 mm at least). The focal distance runs from 3 to 5 m, on at
    // its slope before, reset after (a micrometre). The film is 0.02 x 800 / 600 x 1.5 = 0.04 m
    // wide, and the camera view shows the frame in square pixels. An object follows camera 0.
    const std::string camera = "CameraName Main\nZoomFactor (envelope)\n" +
                               envelope({"2 0 0 0 0 0 0 0 0", "4 1 3 0 0 0 0 0 0", "6 2 1 0 0 0 1 0 0"}, "0 1") +
                               "FrameSize 800 600\nPixelAspect 1.5\nApertureHeight 0.02\nFocalDistance (envelope)\n" +
                               envelope({"3 0 0 0 0 0 0 0 0", "5 1 3 0 0 0 0 0 0"}, "5 0") + "LensFStop 0\nDepthOfField 1\n";
    Scene s;
    std::string error;
    ASSERT_TRUE(read(scene_text("AddNullObject Rig\nParentItem 30000000\n", "CameraName Other\nAddCamera\n" + camera + "CurrentCamera 1\n"), s, error)) << error;
    EXPECT_TRUE(s.objects.size() == 2 && s.objects[0].motion.parent == 1 && s.objects[1].name == "Other");
    const Camera& c = s.camera;
    EXPECT_TRUE(c.name == "Main" && c.film_height == 0.02 && std::fabs(c.film_width - 0.04) < 1e-15 && c.f_stop == 0 && c.flags == kCameraDofFlag);
    for (const auto& [t, mm] : {std::pair{-1.0, 0.1}, {0.0, 20.0}, {0.5, 30.0}, {1.5, 51.25}, {9.0, 60.0}})
        EXPECT_NEAR(c.focal_length_at(t), mm, 1e-12) << t;
    EXPECT_TRUE(c.focal_distance_at(-1) == 1 && c.focal_distance_at(0.5) == 4 && c.focal_distance_at(2) == 1e-6);
    EXPECT_TRUE(s.viewports[0].width == 1200 && s.viewports[0].height == 600);
    // Version 3 gives the frame size for the scene, wherever it stands; later versions give each camera its own.
    for (const auto& [version, width] : {std::pair{"3", 320}, {"5", 640}}) {
        ASSERT_TRUE(read(std::string("LWSC\n") + version + "\nAddCamera\nAddCamera\nFrameSize 320 240\n", s, error)) << error;
        EXPECT_EQ(s.viewports[0].width, width) << version;
    }
}

TEST(LwsFile, ScaledEnvelopesGiveTheirValuesScaledAtEveryTime) {
    // Every shape as a span's end and as a first key, with its parameters: scaled by 7.5, the
    // envelope gives 7.5 times what it gave, between keys and beyond them.
    Envelope e;
    e.post = Behavior::Linear;
    e.append({0, 1, SpanShape::Bezier2D, {0, 0, 0.2, 0.7}});
    const SpanShape shapes[] = {SpanShape::Tcb, SpanShape::Hermite, SpanShape::Bezier, SpanShape::Linear,
                                SpanShape::Stepped, SpanShape::Bezier2D, SpanShape::Hermite};
    for (int i = 0; i < 7; ++i) e.append({i + 1.0, std::sin(i + 2.0), shapes[i], {0.3, -0.2, 0.1, 1.5 - i, 0.5 * i, 0}});
    Envelope scaled = e;
    scale_values(scaled, 7.5);
    for (double t = -1; t < 10; t += 0.37) {
        double a = 0, b = 0;
        ASSERT_TRUE(e.evaluate(t, a) && scaled.evaluate(t, b));
        EXPECT_NEAR(b, 7.5 * a, 1e-12) << t;
    }
}

TEST(LwsFile, ObjectsAreNamedAfterTheirFilesAndLayersOnceEach) {
    // Names a later object would repeat take the first free "(N)"; a layer's pivot is the
    // object's unless the scene gives one; a layer without polygons is a null object.
    const std::string text = scene_text(
        "LoadObjectLayer 1 10000000 simple_cube.lwo\nLoadObject ./simple_cube.lwo\nAddNullObject simple_cube.lwo (2)\n"
        "AddNullObject\nObjectMotion\n" + channel(0, {"5 0 0 0 0 0 0 0 0"}) +
        "LoadObjectLayer 3 hierarchy.lwo\nLoadObjectLayer 3 hierarchy.lwo\nPivotPosition 1 2 3\nLoadObject hierarchy.lwo\n"
        "AddNullObject 12345678\n");  // an item's ID only when more of the line follows
    Scene s;
    std::string error;
    ASSERT_TRUE(read(text, s, error)) << error;
    const struct { const char* name; size_t triangles; Vec3 pivot; } rows[] = {
        {"simple_cube.lwo", 12, {}}, {"simple_cube.lwo (3)", 12, {}}, {"simple_cube.lwo (2)", 0, {}}, {"Null", 0, {}},
        {"hierarchy.lwo layer 3", 12, {0.8f, 0, 1.35f}}, {"hierarchy.lwo layer 3 (2)", 12, {1, 2, 3}}, {"hierarchy.lwo", 564, {}}, {"12345678", 0, {}}};
    ASSERT_EQ(s.objects.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Object& o = s.objects[i];
        EXPECT_TRUE(o.name == rows[i].name && o.triangles.size() == rows[i].triangles && o.pivot.x == rows[i].pivot.x &&
                    o.pivot.y == rows[i].pivot.y && o.pivot.z == rows[i].pivot.z) << o.name;
        EXPECT_EQ(o.kind, rows[i].triangles > 0 ? Object::Kind::Mesh : Object::Kind::Null) << o.name;
    }
    EXPECT_TRUE(s.objects[4].bvh && s.objects[4].bvh == s.objects[5].bvh);  // one layer loaded twice: one hierarchy
    EXPECT_FALSE(s.moves());  // one key is a value at every time
    EXPECT_FALSE(read(text, s, error, {20}));
    EXPECT_EQ(error, "s.lws:9: the objects loaded so far hold more than 20 triangles in all (the most a scene may hold)");
}

TEST(LwsFile, LargeInputsReadInTimeLinearInTheirSize) {
    // 50,000 null objects of one name, each moving with the last (named by its item number),
    // and a focal-distance envelope of 50,000 keys: names, item numbers and keys are each
    // checked in constant time, not against everything before them.
    const int n = 0xC3AF;  // 50,095: the last object's item number 1000C3AF
    std::string items, keys;
    char last[16];
    std::snprintf(last, sizeof last, "1%07X", n);
    for (int i = 0; i < n; ++i) {
        items += "AddNullObject N\nParentItem " + std::string(last) + "\n";
        keys += "Key 2 " + std::to_string(i) + " 3 0 0 0 0 0 0\n";
    }
    items += "AddNullObject N\n";
    const auto start = std::chrono::steady_clock::now();
    Scene s;
    std::string error;
    ASSERT_TRUE(read(scene_text(items, "FocalDistance (envelope)\n{ Envelope\n" + std::to_string(n) + "\n" + keys + "}\n"), s, error)) << error;
    EXPECT_TRUE(s.objects.size() == n + 1u && s.objects[n - 1].name == "N (" + std::to_string(n) + ")" && s.objects[n].name == "N (50096)" &&
                s.objects[0].motion.parent == n);
    EXPECT_EQ(s.camera.focal_envelope()->keys.size(), size_t{n});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(LwsFile, EveryRefusalNamesTheLine) {
    const std::string cam = "\nAddCamera\n";
#if defined(_WIN32)
    const std::string absent = "W:/objects/cube.lwo";
#else
    const std::string absent = "/objects/cube.lwo";
#endif
    const std::pair<std::string, std::string> cases[] = {
        {"LWSX\n5\n", "s.lws:1: not a scene file of the host application: its first line is not LWSC"},
        {"LWSC\n2\n", "s.lws:2: version 2 of the scene format is not read (it was written before about 2000; versions 3, 4 and 5 are)"},
        {"LWSC\n6\n", "s.lws:2: version 6 of the scene format is not read (versions 3, 4 and 5 are)"},
        {"LWSC\n5\nAddNullObject A\nParentItem 10000001\nAddNullObject B\nParentItem 10000000\n" + cam,
         "s.lws:4: \"A\": ParentItem 10000001: the item is among its own parents"},
        {"LWSC\n5\nAddNullObject A\nParentItem 10000005\n" + cam, "s.lws:4: \"A\": ParentItem 10000005 names no item: the scene has 1 object"},
        {"LWSC\n5\nAddCamera\nTargetItem 20000000\n", "s.lws:4: the camera \"Camera\": TargetItem 20000000 names no item: the scene has no lights"},
        {"LWSC\n5\nAddCamera\nParentItem 30000000\n", "s.lws:4: the camera \"Camera\": ParentItem 30000000: the item is among its own parents"},
        {"LWSC\n5\nAddNullObject A\nParentItem 40000000\n" + cam,
         "s.lws:4: \"A\": ParentItem 40000000 is a bone; bones are not read, so what moves with one cannot be placed"},
        {"LWSC\n5\nAddNullObject A\nParentItem 1000000x\n" + cam, "s.lws:4: ParentItem: \"1000000x\" is not an item number (eight hexadecimal digits)"},
        {"LWSC\n5\nLoadObjectLayer 2 simple_cube.lwo\n" + cam,
         "s.lws:3: LoadObjectLayer \"simple_cube.lwo\": " + kSamples + "/simple_cube.lwo: has no layer 2 (LoadObjectLayer loads its layers as 1)"},
        {"LWSC\n5\nLoadObject W:objects/cube.lwo\n" + cam, "s.lws:3: LoadObject \"W:objects/cube.lwo\": " + absent + ": no such file"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 0\n{ Envelope\n 1\n Key 1 0 0 0 0\n}\n" + cam, "s.lws:8: Key: a number is missing"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 0\n{ Envelope\n 1\n Key 1 0 7 0 0 0 0 0 0\n}\n" + cam,
         "s.lws:8: Key: its shape: must be a whole number from 0 to 5, not 7"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 1\n{ Envelope\n 2\n Key 1 0 0 0 0 0 0 0 0\n Key 2e9 1 0 0 0 0 0 0 0\n}\n" + cam,
         "s.lws:9: Channel 1: the key's value: must be at most 1000000000 m, not 2000000000"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 3\n{ Envelope\n 2\n Key 1 1 0 0 0 0 0 0 0\n Key 2 1 0 0 0 0 0 0 0\n}\n" + cam,
         "s.lws:9: Channel 3: the key at 1 s is not after the key before it (at 1 s): keys come in time order, one at a time"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 6\n{ Envelope\n 0\n}\n" + cam,
         "s.lws:5: Channel 6 (no keys: 0): must be at least 0.000001, not 0"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 2\n{ Envelope\n 3\n Key 1 0 0 0 0 0 0 0 0\n}\n" + cam,
         "s.lws:6: Channel 2: the envelope says it has 3 keys but holds 1"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 9\n", "s.lws:5: Channel: must be a whole number from 0 to 8, not 9"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 3\n{ Envelope\n 1\n Key 2e4 0 0 0 0 0 0 0 0\n}\n" + cam,
         "s.lws:8: Channel 3: the key's value: must be at most 17453.292519943294 radians, not 20000"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 0\n{ Envelope\n 1\n Key 1 0 0 2000 0 0 0 0 0\n}\n" + cam,
         "s.lws:8: Channel 0: the key's tension, continuity or bias: must be from -1000 to 1000, not 2000"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 0\n{ Envelope\n 1\n Key 1 0 5 0 0 0 -2e9 0 0\n}\n" + cam,
         "s.lws:8: Channel 0: the key's handle value offset: must be from -1000000000 to 1000000000, not -2000000000"},
        {"LWSC\n5\nAddNullObject A\nObjectMotion\nChannel 0\n{ Envelope\n 0\n Behaviors 1 6\n}\n" + cam,
         "s.lws:8: Behaviors: the behaviour after the last key: must be a whole number from 0 to 5, not 6"},
        {"LWSC\n5\nAddNullObject " + std::string(257, 'n') + "\n", "s.lws:3: AddNullObject: its name: longer than 256 characters"},
        {"LWSC\r\n5\r\nAddCamera\r\nDepthOfField 2\r\n", "s.lws:4: DepthOfField: must be a whole number from 0 to 1, not 2"},
        {"LWSC\n5\nAddCamera\nZoomFactor 0\n", "s.lws:4: the focal length from ZoomFactor (1000 x ZoomFactor x ApertureHeight / 2): must be at least 0.1 mm, not 0"},
        {"LWSC\n5\nAddCamera\nZoomFactor (envelope)\n{ Envelope\n 1\n Key 2e6 0 0 0 0 0 0 0 0\n}\n",
         "s.lws:7: the focal length from ZoomFactor (1000 x ZoomFactor x ApertureHeight / 2): must be at most 10000 mm, not 15000000"},
        {"LWSC\n5\nAddCamera\nLensFStop 0.3\n", "s.lws:4: LensFStop: must be 0 (no blur) or at least 0.5, not 0.3"},
        {"LWSC\n5\nAddCamera\nFrameSize 640 0\n", "s.lws:4: FrameSize: must be a whole number from 1 to 16384, not 0"},
        {"LWSC\n5\nAddCamera\nFrameSize 8200 6000\nPixelAspect 2\n",
         "s.lws:5: the camera view, the frame in square pixels (frame width x PixelAspect), would be 16400 pixels wide; at most 16384"},
        {"LWSC\n5\nAddCamera\nFrameSize 16384 1\n", "s.lws:4: the film width (ApertureHeight x frame width / frame height x PixelAspect): must be at most 1 m, not 245.76"},
        {"LWSC\n5\nLoadObject simple_cube.lwo\nObjectMotion\nChannel 1\n{ Envelope\n 1\n Key 3e8 0 0 0 0 0 0 0 0\n}\n"  // 1.9 x 4e8 + 3e8 m
         "Channel 6\n{ Envelope\n 1\n Key 4e8 0 0 0 0 0 0 0 0\n}\n" + cam,
         "s.lws:3: \"simple_cube.lwo\": scaled and moved, the object reaches beyond the scene's extent (1e9 m from the origin)"},
        {"LWSC\n5\nAddCamera\nPivotPosition 0 1 0\n", "s.lws:4: PivotPosition: the render camera turns about its own origin here; a pivot elsewhere is not read"},
        {"LWSC\n5\nAddCamera\nCurrentCamera 1\n", "s.lws:4: CurrentCamera 1 names no camera: the scene has 1 (0 to 0)"},
        {"LWSC\n5\nAddNullObject A\n", "s.lws:1: the scene has no camera (no AddCamera line)"},
        {"LWSC\n5\nFirstFrame 10\nLastFrame 9\n" + cam, "s.lws:4: LastFrame: must not be before the first frame (10)"},
        {"LWSC\n5\nFirstFrame 0\nLastFrame 100000\n" + cam, "s.lws:4: LastFrame: a shot of at most 100000 frames"},
        {"LWSC\n5\nFramesPerSecond nan\n", "s.lws:3: FramesPerSecond: \"nan\" is not a finite number"},
        {"LWSC\n5\n{ Settings\n { More\n }\n", "s.lws:3: the block \"{ Settings\" opened here is not closed"},
        {"LWSC\n5\n}\n", "s.lws:3: a \"}\" that closes no block"},
        {"LWSC\n5\nPlugin A 1 B\n{ x\n", "s.lws:3: the plug-in data begun here has no EndPlugin"},
        {"LWSC\n5\nAddCamera\nFocalDistance (envelope)\n{ Envelope\n 1\n Key 1 0 0 0 0 0 0 0 0\n", "s.lws:5: FocalDistance: the envelope opened here is not closed"},
        {"LWSC\n5\nAddCamera\nFocalDistance (envelope)\nFocalDistance 2\n", "s.lws:4: FocalDistance: an envelope block (\"{ Envelope\") must follow on the next line"},
    };
    for (const auto& [text, expected] : cases) {
        Scene s;
        std::string error;
        EXPECT_FALSE(read(text, s, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}
