// Polygon triangulation for the mesh readers: a fan for convex polygons (time linear in their
// corners, any size), ear clipping for concave ones up to kMaxConcaveCorners corners.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/scene.h"

namespace host {

// Triangulates the polygon `corners` (three or more points) into `out`. False when it is
// concave and has more than kMaxConcaveCorners corners.
bool triangulate(const std::vector<Vec3>& corners, std::vector<Triangle>& out);

// One triangle of a polygon as three of its corners' numbers (from 0, in the polygon's order).
using CornerTriangle = std::array<uint32_t, 3>;

// The same cut, given as corner numbers (for polygons of fewer than 2^32 corners): a reader
// that keeps shared points (the object-file reader) maps them to its own point indices.
bool triangulate_corners(const std::vector<Vec3>& corners, std::vector<CornerTriangle>& out);

}  // namespace host
