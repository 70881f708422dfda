// What the stand-in host program accepts. Every number and text it reads is checked against
// these where it is read; `taverin-host --help` and docs/taverin-host.md list them.
//
// Each quantity has a lower bound as well as an upper one: between them, nothing the program
// derives (ray directions and hit distances, the hyperfocal distance, the near and far limits,
// the pictures' coordinates) can overflow or underflow a double.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Positions, sizes, radii, distances and envelope values, in metres: far beyond any scene a
// camera looks at, small enough that sums, squares and ray lengths stay finite.
inline constexpr double kMaxCoordinate = 1e9;
// Radii, sizes, focal distances and envelope values, in metres, and mesh scales: a micrometre,
// far below anything a camera resolves.
inline constexpr double kMinLength = 1e-6;
// Film width and height, in metres: the smallest image sensors made are about 0.6 mm a side,
// the largest film formats about 0.5 m.
inline constexpr double kMinFilm = 1e-4;
inline constexpr double kMaxFilm = 1.0;
// Focal length, in millimetres: the shortest lenses made are about 0.5 mm (in endoscopes), the
// longest about 5,200 mm.
inline constexpr double kMinFocalLength = 0.1;
inline constexpr double kMaxFocalLength = 10000.0;
// f-stop: no lens in air is faster than f/0.5; pinhole cameras reach about f/500. 0 is also
// allowed: no blur, no limits drawn.
inline constexpr double kMinFStop = 0.5;
inline constexpr double kMaxFStop = 1000.0;
// Viewport width and height, in pixels: twice the widest screens made.
inline constexpr int32_t kMaxViewport = 16384;
// Times, in seconds.
inline constexpr double kMaxTime = 1e9;
// A shot's frames: numbered within a million either side of 0, at most 100,000 of them (over
// an hour at 24 a second), at 0.1 to 1,000 frames a second.
inline constexpr int32_t kMaxFrame = 1000000;
inline constexpr int32_t kMaxFrames = 100000;
inline constexpr double kMinFrameRate = 0.1;
inline constexpr double kMaxFrameRate = 1000;
// Values typed into the panel's fields or given to its drag buttons. The fields hold single
// precision, so a value that is not 0 must be at least kMinFieldValue in size.
inline constexpr double kMaxFieldValue = 1e9;
inline constexpr double kMinFieldValue = 1e-37;
// An envelope key's tension, continuity and bias: the host's panels offer -1 to 1; larger ones
// are read, within a bound that keeps every tangent finite.
inline constexpr double kMaxShapeParameter = 1000;
// Camera rotation angles, in degrees.
inline constexpr double kMaxAngle = 1e6;
// One mouse move, in pixels.
inline constexpr int32_t kMaxMotion = 100000;
// A concave OBJ polygon is triangulated by ear clipping, whose time grows with the square of
// its corners: larger concave polygons are refused. Convex polygons (the usual case) are
// triangulated as a fan, in time linear in their corners, whatever their size.
inline constexpr size_t kMaxConcaveCorners = 256;
// A scene, session or mesh file, in bytes: well beyond the largest meshes the pictures can
// show, and a bound on what a device that never ends (/dev/zero) can make the program hold.
inline constexpr size_t kMaxInputBytes = size_t{1} << 30;
// An object file (.lwo), over all its layers: points, the triangles its polygons make, and
// layers (as many as its 16-bit layer numbers can tell apart). A 1 GiB file could hold 89
// million points, or polygons that cut into 500 million triangles; these keep what one object
// holds once read (24 bytes a point; 72 a triangle in the scene) to about a gigabyte each.
inline constexpr size_t kMaxObjectPoints = size_t{1} << 25;     // 33,554,432
inline constexpr size_t kMaxObjectTriangles = size_t{1} << 24;  // 16,777,216
inline constexpr size_t kMaxObjectLayers = size_t{1} << 16;     // 65,536
// The objects a scene file of the host application loads, over all of them: an object file
// loaded many times is held once for each, so the file's own limit does not bound this.
inline constexpr size_t kMaxSceneTriangles = size_t{1} << 25;  // 33,554,432
// A camera's pixel aspect (a pixel's width over its height) in those files: anamorphic film
// is 2, video formats about 0.9 to 1.5.
inline constexpr double kMinPixelAspect = 0.1;
inline constexpr double kMaxPixelAspect = 10;
// Names of objects and viewports, and the other texts of a scene or session, in characters;
// the path of a mesh file, in characters.
inline constexpr size_t kMaxNameLength = 256;
inline constexpr size_t kMaxPathLength = 4096;

}  // namespace host
