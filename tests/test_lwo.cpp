// Object files (.lwo): the host application's samples against what their bytes say (worked out
// from the files by hand), small files built here for what the reader takes, skips and refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "host/program/input/lwo_reader.h"

using namespace host;

namespace {

// The sample directory comes from a build-time definition; each test joins it to a file name with
// "/".
const std::string kSamples = TAVERIN_HOST_FILES_DIR;

// Bytes of an object file: big-endian numbers, chunks (padded), forms, points, layers, polygons.
std::string be2(uint32_t v) { return {char(v >> 8), char(v)}; }
// Writes the high 16 bits before the low ones, so be4(0x00010203) gives the bytes 00 01 02 03,
// big-endian as the reader expects.
std::string be4(uint32_t v) { return be2(v >> 16) + be2(v & 0xFFFF); }
// Copies the float's bit pattern through memcpy and writes it big-endian: 1.0f has the bits
// 0x3F800000 and becomes 3F 80 00 00.
std::string f4(float f) { uint32_t u; std::memcpy(&u, &f, 4); return be4(u); }
// The size counts the data only, not the zero pad that evens an odd length: chunk("TEXT", "odd")
// is 4 + 4 + 3 + 1 = 12 bytes, its size field 3.
std::string chunk(const std::string& id, const std::string& d) { return id + be4(uint32_t(d.size())) + d + std::string(d.size() % 2, '\0'); }
// The form's size counts its 4-byte type and the chunks but not the 8-byte FORM header:
// form("LWO2", kTriangle) is 8 + 4 + 44 = 56 bytes, its size field 48.
std::string form(const std::string& type, const std::string& chunks) { return "FORM" + be4(uint32_t(chunks.size() + 4)) + type + chunks; }
std::string pnts(std::initializer_list<float> c) {
    std::string d;
    for (const float x : c) d += f4(x);
    return chunk("PNTS", d);
}
// The points (0,0,0), (1,0,0) and (0,1,0): 36 bytes of data, 44 as a chunk, so a chunk after it in
// an LWO2 form starts at byte 12 + 44 = 56.
const std::string kTriangle = pnts({0, 0, 0, 1, 0, 0, 0, 1, 0});
// A layer: number, flags 0, no pivot, a name, and a parent when `parent` is not negative.
std::string layr(uint16_t number, const std::string& name = "", long parent = -1) {
    // Number, flags and pivot take 16 bytes, then the name with one or two zeros that end it on an
    // even length: "" gets 2, "a" gets 1, "bc" gets 2. So layr(0) is 18 bytes of data and 26 as a
    // chunk.
    const std::string d = be2(number) + be2(0) + f4(0) + f4(0) + f4(0) + name + std::string(2 - name.size() % 2, '\0');
    // The parent takes two more bytes; be2 keeps only the low 16 bits, so 0xFFFF is written as it
    // stands and the data stays even.
    return chunk("LAYR", parent < 0 ? d : d + be2(uint32_t(parent)));
}
// Writes each polygon as a 2-byte corner count and 2-byte corners. Flag bits, 4-byte indices and
// LWOB surface numbers are not built here; the cases that need them write the chunk by hand.
std::string pols(const std::string& type, const std::vector<std::vector<uint16_t>>& polygons) {
    std::string d = type;
    for (const auto& p : polygons) {
        d += be2(uint32_t(p.size()));
        for (const uint16_t i : p) d += be2(i);
    }
    return chunk("POLS", d);
}

// Each layer as "NUMBER<PARENT:POINTS/TRIANGLES=FIRST" ("<PARENT" when it has one, "=" and the
// first triangle's corners when it has triangles), space-separated.
std::string summary(const LwoObject& o) {
    // The string is empty only before the first layer, which is how the separating space is left
    // off the first.
    std::string s;
    for (const LwoLayer& l : o.layers) {
        // "<PARENT" appears only when the optional parent holds a value.
        s += (s.empty() ? "" : " ") + std::to_string(l.number) + (l.parent ? "<" + std::to_string(*l.parent) : "") + ":" +
             std::to_string(l.points.size()) + "/" + std::to_string(l.triangles.size());
        // Prints "=" before the first corner and "," between the rest. The loop stops at once when
        // there are no triangles, giving "7:3/0".
        for (size_t k = 0; k < 3 && !l.triangles.empty(); ++k) s += (k ? "," : "=") + std::to_string(l.triangles[0][k]);
    }
    return s;
}

// Half the length of the cross product of two edges; for kTriangle this is 0.5.
double area(const Triangle& t) { return 0.5 * length(cross(t.v[1] - t.v[0], t.v[2] - t.v[0])); }

}  // namespace

// Each row is read from disk, its points are summed over layers, and object_triangles flattens
// every layer into one list, whose bounds and total area are compared.
TEST(LwoFile, EverySampleReadsAsItsBytesSay) {
    // Bounds, triangles (a polygon of n corners makes n - 2) and, for the concave polygons, the
    // polygon's own area (Newell's formula over its corners): a fan would cover more.
    const struct { const char* file; size_t layers, points, triangles; Vec3 lo, hi; double area; /* 0: not checked */ } rows[] = {
        {"simple_cube.lwo", 1, 8, 12, {-1.45f, 0, -1.2f}, {1.25f, 1.9f, 0.9f}, 0},
        {"boxuv.lwo", 1, 24, 12, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}, 0},
        {"concave_polygon.lwo", 1, 64, 64, {-1.146f, 1.6575f, -3.0905f}, {-1.146f, 3.1425f, -1.6055f}, 0.24549658501872074},
        {"ConcavePolygon_lwob.lwo", 1, 64, 64, {-1.146f, 1.6575f, -3.0905f}, {-1.146f, 3.1425f, -1.6055f}, 0.24549658501872074},
        {"nonplanar_polygon.lwo", 1, 18, 16, {-4.85f, -3.8f, -4}, {4.65f, 2.7f, 3.5f}, 0},
        {"Subdivision.lwo", 1, 26, 48, {-0.95f, 0, -1.15f}, {0.9f, 1.55f, 0.65f}, 0},  // 24 PTCH quads
        {"hierarchy.lwo", 4, 290, 564, {-2.05f, -2.1f, -1.95f}, {2.25f, 5.05f, 1.65f}, 0},
    };
    for (const auto& r : rows) {
        LwoObject o;
        std::string error;
        ASSERT_TRUE(read_lwo(kSamples + "/" + r.file, o, error)) << error;
        size_t points = 0;
        for (const LwoLayer& l : o.layers) points += l.points.size();
        const std::vector<Triangle> tris = object_triangles(o);
        // Starting at ±1e9 lets the first corner replace both bounds.
        Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        double sum = 0;
        for (const Triangle& t : tris) {
            sum += area(t);
            for (const Vec3& v : t.v) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
        }
        // The counts are checked together so that a failure names the file.
        EXPECT_TRUE(o.layers.size() == r.layers && points == r.points && tris.size() == r.triangles) << r.file;
        // The bounds are compared exactly, with no tolerance, so the corners must come out as the
        // file's own values.
        EXPECT_TRUE(lo.x == r.lo.x && lo.y == r.lo.y && lo.z == r.lo.z && hi.x == r.hi.x && hi.y == r.hi.y && hi.z == r.hi.z) << r.file;
        // A row with area 0 compares 0 with 0, so the area is checked only where a row gives one.
        EXPECT_NEAR(r.area > 0 ? sum : 0, r.area, 1e-6) << r.file;
    }
}

TEST(LwoFile, HierarchyLayersTheirPivotsParentsAndLookup) {
    LwoObject o;
    std::string error;
    ASSERT_TRUE(read_lwo(kSamples + "/hierarchy.lwo", o, error)) << error;
    // Each layer's number, name, pivot, parent (-1: none), triangles and highest point.
    const struct { uint16_t number; const char* name; Vec3 pivot; int parent; size_t triangles; double top; } rows[] = {
        {3, "ChildOfRoot0", {0, 0, 0}, 4, 12, 2.5},
        {4, "RootOfHierarchy", {0, 0, 0}, -1, 528, 2.1f},
        {2, "GrandChildOfRoot0", {0.8f, 0, 1.35f}, 3, 12, 2.55f},
        {1, "ChildOfRoot1", {-2.75f, 0, -0.85f}, 4, 12, 5.05f},
    };
    // The layers are indexed alongside rows, so they must come in the order 3, 4, 2, 1, not sorted
    // by number.
    ASSERT_EQ(o.layers.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        const LwoLayer& l = o.layers[i];
        // Unlike object_triangles, this takes only one layer's triangles; top is the highest y
        // among their corners.
        const std::vector<Triangle> tris = layer_triangles(l);
        double top = -1e9;
        for (const Triangle& t : tris)
            for (const Vec3& v : t.v) top = std::max(top, v.y);
        // A missing parent is compared as -1.
        EXPECT_TRUE(l.number == r.number && l.name == r.name && (l.parent ? int{*l.parent} : -1) == r.parent) << r.name;
        EXPECT_TRUE(l.pivot.x == r.pivot.x && l.pivot.y == r.pivot.y && l.pivot.z == r.pivot.z) << r.name;
        EXPECT_TRUE(tris.size() == r.triangles && top == r.top) << r.name;
        // A scene's "LoadObjectLayer N" loads the layer numbered N - 1.
        EXPECT_EQ(find_layer(o, r.number + 1u, "hierarchy.lwo", error), &l) << error;
    }
    // Ten layers numbered 0 to 9 load as 1 to 10. The message lists the first eight and counts the
    // remaining 2.
    LwoObject many;
    for (uint16_t n = 0; n < 10; ++n) many.layers.emplace_back().number = n;
    // The hierarchy's layers are numbered 1 to 4, so asking for 1 fails; the message lists them in
    // ascending order as loaded, 2 to 5.
    const struct { const LwoObject& object; uint32_t layer; const char* message; } missing[] = {
        {o, 1, "f.lwo: has no layer 1 (LoadObjectLayer loads its layers as 2, 3, 4, 5)"},
        {LwoObject{}, 1, "f.lwo: has no layer 1 (the file holds no layers)"},
        {many, 99, "f.lwo: has no layer 99 (LoadObjectLayer loads its layers as 1, 2, 3, 4, 5, 6, 7, 8 and 2 more)"},
    };
    for (const auto& m : missing) {
        // A failed lookup gives a null pointer, and the error is compared word for word.
        EXPECT_EQ(find_layer(m.object, m.layer, "f.lwo", error), nullptr);
        EXPECT_EQ(error, m.message);
    }
}

TEST(LwoFile, WhatIsTakenAndWhatIsSkipped) {
    // A single FACE polygon on points 0, 1 and 2.
    const std::string tri = pols("FACE", {{0, 1, 2}});
    // In LWOB each polygon ends with a 2-byte surface number. A negative one, 0xFFFF here, is
    // followed by a count of detail polygons and the detail polygons themselves, so three
    // triangles result.
    const std::string lwob_pols = chunk("POLS", be2(3) + be2(0) + be2(1) + be2(2) + be2(1) +  // surface 1
                                                    be2(3) + be2(0) + be2(1) + be2(2) + be2(0xFFFF) + be2(1) +  // surface -1: 1 detail
                                                    be2(3) + be2(2) + be2(1) + be2(0) + be2(1));
    // Each case pairs the bytes with their expected summary. In the hand-sized form, 4 + 44 + 20 +
    // 11 = 79 covers the type, the points, the polygons and a TEXT chunk of 3 bytes left unpadded
    // at the end.
    const struct { std::string bytes, layers; } cases[] = {
        {form("LWO2", kTriangle + tri), "0:3/1=0,1,2"},  // points before any layer: layer 0
        {form("LWO2", layr(5) + kTriangle + tri + layr(6) + layr(7) + kTriangle), "5:3/1=0,1,2 6:0/0 7:3/0"},
        {form("LWO2", layr(1, "a", 0) + layr(2, "bc") + layr(3, "d", 0xFFFF)), "1<0:0/0 2:0/0 3:0/0"},  // a parent of 0xFFFF is none
        {form("LWO2", kTriangle + kTriangle + pols("FACE", {{3, 4, 5}})), "0:6/1=3,4,5"},  // a second PNTS adds points
        {form("LWO2", kTriangle + pols("FACE", {{0}, {0, 1}, {2, 0, 1}})), "0:3/1=2,0,1"},  // points and lines make none
        {form("LWO2", kTriangle + pols("PTCH", {{0, 1, 2}}) + pols("SUBD", {{0, 1, 2}})), "0:3/2=0,1,2"},
        {form("LWO2", kTriangle + pols("CURV", {{0, 1, 9}}) + pols("BONE", {{0, 1}}) + pols("MBAL", {{0}})), "0:3/0"},
        {form("LWO2", kTriangle + chunk("POLS", "FACE" + be2(0xFC03) + be2(0) + be2(1) + be2(2))), "0:3/1=0,1,2"},  // flag bits
        {form("LWO2", kTriangle + chunk("POLS", "FACE" + be2(3) + be4(0xFF000002) + be2(0) + be2(1))), "0:3/1=2,0,1"},  // 4-byte index
        {form("LWO2", chunk("TEXT", "odd") + kTriangle + tri + chunk("SURF", "x")), "0:3/1=0,1,2"},  // pads; the last may be left out
        {"FORM" + be4(4 + 44 + 20 + 11) + "LWO2" + kTriangle + tri + "TEXT" + be4(3) + "odd", "0:3/1=0,1,2"},
        {form("LWO2", kTriangle + tri) + "trailing bytes", "0:3/1=0,1,2"},
        {form("LWOB", kTriangle + lwob_pols + layr(4)), "0:3/3=0,1,2"},  // detail polygons read as faces; LAYR is not LWOB's
    };
    for (const auto& c : cases) {
        LwoObject o;
        std::string error;
        // The name given is used only in error messages; the bytes come from memory.
        EXPECT_TRUE(read_lwo_bytes(c.bytes, "m.lwo", o, error)) << c.layers << ": " << error;
        EXPECT_EQ(summary(o), c.layers);
    }
}

TEST(LwoFile, RefusalsNameTheFileTheByteAndTheChunk) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::string tri = pols("FACE", {{0, 1, 2}});
    // The messages below show these limits as 4 points, 2 triangles and 2 layers, so the refusals
    // stay small.
    const LwoLimits small{4, 2, 2};
    // Byte offsets count from the file's start and mark the offending field. For example, corner 3
    // after a 26-byte layer and 44-byte points lies at 12 + 26 + 44 + 8 + 4 + 2 + 4 = 100.
    const struct { std::string bytes, message; } cases[] = {
        {"RIFF....WAVE", "m.lwo: byte 0: not an object file: an IFF file, which an object file is, starts with \"FORM\""},
        {"FORM" + be4(4), "m.lwo: byte 0 (FORM): the file ends inside the form's header (8 bytes; the header takes 12)"},
        {form("LXOB", kTriangle), "m.lwo: byte 8 (FORM): the form's type is LXOB: a modelling program's file, not an object file the host reads (LWO2 or LWOB)"},
        {form("AI\x01\xff", ""), "m.lwo: byte 8 (FORM): the form's type is \"AI\\x01\\xff\", not an object file (LWO2 or LWOB)"},
        {form("LWO2", kTriangle).substr(0, 55),
         "m.lwo: byte 0 (FORM): the form's 48 bytes run past the end of the file (47 follow its size): the file is cut short"},
        {"FORM" + be4(3) + "LWO2", "m.lwo: byte 0 (FORM): the form's 3 bytes cannot hold its type"},
        {"FORM" + be4(4 + 44 + 19) + "LWO2" + kTriangle + tri, "m.lwo: byte 56 (POLS): the chunk's 12 bytes run past the end of the form (byte 75)"},
        {"FORM" + be4(4 + 36 + 36) + "LWO2" + kTriangle + chunk("PNTS", std::string(40, '\0')),
         "m.lwo: byte 56 (PNTS): the chunk's 40 bytes run past the end of the form (byte 84)"},
        {form("LWO2", kTriangle + "POLS"), "m.lwo: byte 56: a chunk's header runs past the end of the form (byte 60)"},
        {form("LWO2", chunk("PNTS", std::string(13, '\0'))), "m.lwo: byte 12 (PNTS): 13 bytes are not a whole number of points (12 bytes each)"},
        {form("LWO2", layr(0) + kTriangle + pols("FACE", {{0, 1, 3}})), "m.lwo: byte 100 (POLS): a polygon refers to point 3 but its layer has 3 points"},
        {form("LWO2", kTriangle + layr(1) + tri), "m.lwo: byte 96 (POLS): a polygon refers to point 0 but its layer has 0 points"},
        {form("LWO2", kTriangle + chunk("POLS", "FACE" + be2(3) + be4(0xFF000003) + be2(0) + be2(1))),
         "m.lwo: byte 70 (POLS): a polygon refers to point 3 but its layer has 3 points"},
        {form("LWO2", kTriangle + pols("FACE", {{0, 1, 2}, {}})), "m.lwo: byte 76 (POLS): a polygon of no corners"},
        {form("LWO2", kTriangle + chunk("POLS", "FACE" + be2(0xFC00))), "m.lwo: byte 68 (POLS): a polygon of no corners"},
        {form("LWOB", kTriangle + chunk("POLS", be2(0) + be2(1))), "m.lwo: byte 64 (POLS): a polygon of no corners"},
        {form("LWO2", kTriangle + chunk("POLS", "FACE" + be2(3) + be2(0) + be2(1))), "m.lwo: byte 68 (POLS): a polygon of 3 corners runs past the end of the chunk"},
        {form("LWO2", kTriangle + chunk("POLS", "FACE" + be2(3) + be2(0) + be2(1) + be2(2) + "x")),
         "m.lwo: byte 76 (POLS): a polygon's corner count runs past the end of the chunk"},
        {form("LWO2", kTriangle + chunk("POLS", "FA")), "m.lwo: byte 56 (POLS): the chunk ends before its polygons' type"},
        {form("LWOB", kTriangle + chunk("POLS", be2(3) + be2(0) + be2(1) + be2(2))),
         "m.lwo: byte 72 (POLS): a polygon's surface number runs past the end of the chunk"},
        {form("LWOB", kTriangle + chunk("POLS", be2(3) + be2(0) + be2(1) + be2(2) + be2(0xFFFF))),
         "m.lwo: byte 74 (POLS): a polygon's surface number runs past the end of the chunk"},
        {form("LWO2", pnts({0, 0, 0, 1, nan, 0})), "m.lwo: byte 32 (PNTS): point 1 is not a finite number"},
        {form("LWO2", pnts({0, 0, -inf})), "m.lwo: byte 20 (PNTS): point 0 is not a finite number"},
        {form("LWO2", pnts({0, 0, 0, 0, 0, 0, 2e9f, 0, 0})), "m.lwo: byte 44 (PNTS): point 2 lies beyond 1e9 m from the object's origin"},
        {form("LWO2", chunk("LAYR", be2(0) + be2(0) + f4(0) + f4(nan) + f4(0) + be2(0))), "m.lwo: byte 24 (LAYR): the layer's pivot is not a finite number"},
        {form("LWO2", chunk("LAYR", be2(0) + be2(0) + f4(0))), "m.lwo: byte 12 (LAYR): a layer of 8 bytes; its number, flags and pivot take 16"},
        {form("LWO2", kTriangle + pnts({0, 0, 0, 0, 0, 0})), "m.lwo: byte 56 (PNTS): more than 4 points (the most an object may hold)"},
        {form("LWO2", kTriangle + pols("FACE", {{0, 1, 2}, {0, 1, 2, 0}})),
         "m.lwo: byte 76 (POLS): the polygons make more than 2 triangles (the most an object may hold)"},
        {form("LWO2", layr(0) + layr(1) + layr(2)), "m.lwo: byte 64 (LAYR): more than 2 layers (the most an object may hold)"},
        {form("LWO2", kTriangle + layr(0) + layr(1)), "m.lwo: byte 82 (LAYR): more than 2 layers (the most an object may hold)"},
    };
    // Each read starts on an object already holding 9 layers. A refusal must leave it unchanged,
    // so the reader may write into the object only once the whole file is accepted.
    for (const auto& c : cases) {
        LwoObject o;
        o.layers.resize(9);  // left as it is by a refusal
        std::string error;
        EXPECT_FALSE(read_lwo_bytes(c.bytes, "m.lwo", o, error, small)) << c.message;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(o.layers.size(), 9u);
    }
    // A concave polygon of more corners than ear clipping takes (a comb of 130 teeth).
    std::string comb;
    std::vector<uint16_t> corners;
    // There are 260 points along x = i. Even points lie at y 0, and odd ones at y 2 or 4
    // alternately, making a comb. The loop's increment pushes each index in turn, so the corners
    // run from 0 to 259.
    for (uint16_t i = 0; i < 260; ++i, corners.push_back(uint16_t(corners.size()))) comb += f4(i) + f4(i % 2 * (1 + i % 4)) + f4(0);
    LwoObject o;
    std::string error;
    // This read uses the default limits. The error's byte is the corner count: the PNTS chunk
    // takes 8 + 3120 bytes from byte 12, and the POLS header and type take 12 more, giving 3152.
    EXPECT_FALSE(read_lwo_bytes(form("LWO2", chunk("PNTS", comb) + pols("FACE", {corners})), "m.lwo", o, error));
    EXPECT_EQ(error, "m.lwo: byte 3152 (POLS): a concave polygon of 260 corners; concave polygons of more than 256 corners are not read");
    // A missing file is refused with its path in the message, in the same way as bad bytes.
    EXPECT_FALSE(read_lwo("/nonexistent/none.lwo", o, error));
    EXPECT_EQ(error, "/nonexistent/none.lwo: no such file");
}
