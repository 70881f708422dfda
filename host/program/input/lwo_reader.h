// Reading the host application's object files (.lwo): the current format (an IFF form of type
// LWO2) and the older one (LWOB).
//
// Read: layers (LAYR: number, flags, pivot, name, parent), their points (PNTS) and their
// polygons (POLS) of the surface types FACE, PTCH and SUBD (subdivision cages, read as their
// faces). Polygons of other types (curves, metaballs, bones, ...) and every other chunk
// (surfaces, tags, maps, envelopes, images) are skipped by their size. Points or polygons
// before any LAYR, and every LWOB file, make one layer numbered 0 with no pivot, name or
// parent. A second PNTS in a layer adds to its points. LWOB detail polygons are read as faces.
//
// Polygons of one or two corners (points and lines) are not surfaces and make no triangles.
// Larger ones are cut into triangles as the OBJ reader cuts them: a convex polygon as a fan, a
// concave one by ear clipping, refused above kMaxConcaveCorners corners; a non-planar polygon
// is cut as it comes.
//
// Refused, in one line naming the file, the byte and the chunk: a file that is not IFF or
// whose form is not an object file; a form or chunk running past the end of the file or of
// its form; a polygon of no corners or one that refers past its layer's points; a point or
// pivot that is not finite or lies beyond kMaxCoordinate; more points, triangles or layers
// than kMaxObjectPoints, kMaxObjectTriangles, kMaxObjectLayers. The time taken is linear in
// the file's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/program/limits.h"
#include "host/scene.h"

namespace host {

// One layer of an object file; points in the object's own coordinates.
struct LwoLayer {
    uint16_t number = 0;  // as in the file, from 0: a scene's "LoadObjectLayer N" loads number N - 1
    uint16_t flags = 0;   // as in the file (bit 0: hidden)
    Vec3 pivot;
    std::string name;  // the bytes the file holds, without its terminating 0
    std::optional<uint16_t> parent;  // the parent layer's number; none when absent or 0xFFFF
    std::vector<Vec3> points;
    std::vector<std::array<uint32_t, 3>> triangles;  // indices into `points`
};

struct LwoObject {
    std::vector<LwoLayer> layers;  // in file order
};

// What one object file may hold, over all its layers: the documented limits unless a test
// asks for smaller ones.
struct LwoLimits {
    size_t points = kMaxObjectPoints;
    size_t triangles = kMaxObjectTriangles;
    size_t layers = kMaxObjectLayers;
};

// Reads an object file; false with `error` set to one line naming the path and, for what is
// wrong inside the file, the byte and the chunk ("FILE: byte 60 (PNTS): ...").
bool read_lwo(const std::string& path, LwoObject& out, std::string& error);

// The same from bytes already in memory; `name` names them in messages.
bool read_lwo_bytes(const std::string& bytes, const std::string& name, LwoObject& out, std::string& error,
                    const LwoLimits& limits = {});

// The layer a scene's "LoadObjectLayer `scene_layer`" loads: the first whose number is
// `scene_layer` - 1. Null with `error` set (naming the file as `name`, and the layers it has)
// when the object has none.
const LwoLayer* find_layer(const LwoObject& object, uint32_t scene_layer, const std::string& name, std::string& error);

// A layer's triangles, and all the object's (layer after layer, as "LoadObject" loads it), in
// the object's own coordinates.
std::vector<Triangle> layer_triangles(const LwoLayer& layer);
std::vector<Triangle> object_triangles(const LwoObject& object);

}  // namespace host
