// What the camera view's samples miss of each object's visible surface. An object smaller than
// a few samples may fall between them, and a sampled surface rarely shows its nearest point or
// its outline, where the farthest visible distance lies. So, beyond the samples, rays are cast:
//
//   - over the footprint of every object that covers fewer than kLocal samples on a side, a
//     grid of kLocal x kLocal rays, so that no object is missed for its size;
//   - toward the point of each sphere and box nearest the camera, toward a sphere's outline
//     (kRim points just inside it) and toward a box's corners (just inside them).
//
// A ray's first surface is found as the samples find theirs (the ground, then every object
// whose span holds the ray, nearer ones hiding farther ones): a point counts only when the
// object it belongs to is the first thing along its ray, so every distance found is one the
// camera really sees. For a sphere or box in full view the nearest and farthest distances are
// then those of its own geometry, to a ten-thousandth of its size.
#include <algorithm>
#include <cmath>

#include "host/program/session/camera_view.h"
#include "host/trig.h"

namespace host {

namespace {

constexpr int kTile = 8;    // samples on a side of a tile of the occlusion grid
constexpr int kLocal = 12;  // rays on a side over a small object's footprint
constexpr int kRim = 32;    // points on a sphere's outline

// Where the direction `d` from the camera crosses the view, in samples from the top left; false
// when it does not.
bool view_position(const Camera& cam, const Viewport& vp, int columns, int rows, Vec3 d, double& u, double& v) {
    const Vec3 l = cam.to_local(d);
    if (!(l.z > 0)) return false;
    const double half_w = cam.film_width * 1000.0 / 2.0, aspect = static_cast<double>(vp.height) / vp.width;
    const double sx = l.x * cam.focal_length / (l.z * half_w), sy = l.y * cam.focal_length / (l.z * half_w * aspect);
    if (!(std::fabs(sx) <= 1 && std::fabs(sy) <= 1)) return false;
    u = (sx + 1.0) / 2.0 * columns;
    v = (1.0 - sy) / 2.0 * rows;
    return true;
}

// A point of an object to cast a ray toward; a fallback is tried only when the point before it
// was not found (a ring a little farther inside an outline).
struct Target {
    Vec3 at;
    bool fallback;
};

// Points a little inside a primitive's outline and corners, and its point nearest the camera.
void sphere_targets(const Object& o, Vec3 eye, std::vector<Target>& out) {
    // Its centre and radius in the world: a sphere stays one only under turns and even scales.
    const Vec3 centre = o.world_point({});
    double r = o.radius;
    if (o.placed) {
        const Vec3 x = o.world.vector({1, 0, 0}), y = o.world.vector({0, 1, 0}), z = o.world.vector({0, 0, 1});
        const double s = length(x);
        if (std::fabs(length(y) - s) > 1e-9 * s || std::fabs(length(z) - s) > 1e-9 * s || std::fabs(dot(x, y)) > 1e-9 * s * s ||
            std::fabs(dot(y, z)) > 1e-9 * s * s || std::fabs(dot(x, z)) > 1e-9 * s * s)
            return;  // an ellipsoid: the rays over its footprint measure it
        r *= s;
    }
    const Vec3 w = centre - eye;
    const double dist = length(w);
    if (!(dist > r)) return;  // the camera is inside: the samples see all around
    const Vec3 axis = w * (1.0 / dist);
    out.push_back({centre - axis * r, false});
    // The outline is the circle of points whose rays graze the sphere: about q, radius rho,
    // across the axis. Rings just inside it, each a little farther in: a ring that grazes
    // by a part in 1e12 of the radius finds the outline's distance to a part in a million of
    // the radius, but may miss by rounding when the sphere is small beside its distance.
    const Vec3 q = eye + axis * (dist - r * r / dist);
    const double rho = r * std::sqrt((dist - r) * (dist + r)) / dist;
    const Vec3 e1 = normalized(std::fabs(axis.x) < 0.9 ? cross(axis, {1, 0, 0}) : cross(axis, {0, 1, 0}));
    const Vec3 e2 = cross(axis, e1);
    for (int k = 0; k < kRim; ++k) {
        double s, c;
        sin_cos(2 * 3.141592653589793 * k / kRim, s, c);
        for (double inset : {1e-12, 1e-8, 1e-4})
            out.push_back({q + (e1 * c + e2 * s) * (rho * (1 - inset)), inset > 1e-12});
    }
}

void box_targets(const Object& o, Vec3 eye, std::vector<Target>& out) {
    // In its own coordinates, where it is an upright box about the origin, then into the world.
    const Vec3 lo = o.half_size * -1.0, hi = o.half_size, e = o.placed ? o.local.point(eye) : eye - o.center + o.pivot;
    const Vec3 nearest{std::clamp(e.x, lo.x, hi.x), std::clamp(e.y, lo.y, hi.y), std::clamp(e.z, lo.z, hi.z)};
    auto inside = [&](Vec3 p) { return o.world_point(p * (1 - 1e-9)); };
    out.push_back({inside(nearest), false});
    for (int i = 0; i < 8; ++i)
        out.push_back({inside({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}), false});
}

}  // namespace

void CameraView::refine(const Scene& scene, const std::vector<Span>& spans) {
    const Camera& cam = scene.camera;
    const int tiles_across = (columns_ + kTile - 1) / kTile, tiles_down = (rows_ + kTile - 1) / kTile;
    std::vector<std::vector<uint32_t>> tiles(static_cast<size_t>(tiles_across) * tiles_down);
    for (size_t i = 0; i < spans.size(); ++i)
        for (int ty = spans[i].r0 / kTile; spans[i].r0 <= spans[i].r1 && ty <= spans[i].r1 / kTile; ++ty)
            for (int tx = spans[i].c0 / kTile; spans[i].c0 <= spans[i].c1 && tx <= spans[i].c1 / kTile; ++tx)
                tiles[static_cast<size_t>(ty) * tiles_across + tx].push_back(static_cast<uint32_t>(i));

    // The first surface along the ray `d`, which crosses the view at (u, v); its distance in `t`.
    auto first = [&](Vec3 d, double u, double v, double& t) {
        const int tx = std::clamp(static_cast<int>(u) / kTile, 0, tiles_across - 1);
        const int ty = std::clamp(static_cast<int>(v) / kTile, 0, tiles_down - 1);
        int32_t surface = kNothing;
        t = d.y != 0 ? -cam.position.y / d.y : -1;
        if (t > 0 && std::isfinite(t)) surface = kGround;
        for (uint32_t j : tiles[static_cast<size_t>(ty) * tiles_across + tx]) {
            const double h = scene.objects[j].intersect(cam.position, d, surface == kNothing ? INFINITY : t);
            if (h >= 0 && (surface == kNothing || h < t || (surface == kGround && h <= t))) surface = static_cast<int32_t>(j), t = h;
        }
        return surface;
    };
    auto try_ray = [&](size_t i, Vec3 d, double u, double v) {
        double t = 0;
        if (first(d, u, v, t) != static_cast<int32_t>(i)) return false;
        see(i, t, u, v);
        return true;
    };

    std::vector<Target> targets;
    for (size_t i = 0; i < scene.objects.size(); ++i) {
        const Span& s = spans[i];
        if (s.c0 > s.c1 || s.r0 > s.r1) continue;  // wholly outside the view
        const Object& o = scene.objects[i];
        targets.clear();
        if (o.kind == Object::Kind::Sphere) sphere_targets(o, cam.position, targets);
        if (o.kind == Object::Kind::Box) box_targets(o, cam.position, targets);
        // A target that is hidden, out of the view or missed by rounding leaves the object's
        // extremes to the rays over its footprint.
        bool whole = !targets.empty(), found = false;
        for (size_t k = 0; k < targets.size(); ++k) {
            if (targets[k].fallback && found) continue;
            const Vec3 d = normalized(targets[k].at - cam.position);
            double u = 0, v = 0;
            found = view_position(cam, viewport_, columns_, rows_, d, u, v) && try_ray(i, d, u, v);
            if (!found && (k + 1 == targets.size() || !targets[k + 1].fallback)) whole = false;
        }
        if (whole || (s.u1 - s.u0 >= kLocal && s.v1 - s.v0 >= kLocal)) continue;
        for (int b = 0; b < kLocal; ++b)
            for (int a = 0; a < kLocal; ++a) {
                const double u = s.u0 + (a + 0.5) / kLocal * (s.u1 - s.u0), v = s.v0 + (b + 0.5) / kLocal * (s.v1 - s.v0);
                const double px = u * viewport_.width / columns_ - 0.5, py = v * viewport_.height / rows_ - 0.5;
                try_ray(i, ray(px, py), u, v);
            }
    }
}

}  // namespace host
