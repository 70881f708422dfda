/*
 * Implements the scene's geometry: camera channels and rotations, ray tests against spheres, boxes
 * and triangle meshes, object bounds, viewport rays and shape builders. A ray enters
 * Object::intersect in world coordinates. It is carried into the object's own coordinates, through
 * `local` when the object is placed and by a shift of center - pivot otherwise. It is then
 * dispatched by kind to a test that returns the nearest parameter beyond origin_tolerance. For a
 * mesh with a hierarchy, build_acceleration also caches its bounds, which own_bounds and bounds
 * then read instead of scanning triangles.
 */
#include "host/scene.h"

#include "host/bvh.h"
#include "host/trig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

// Deep-copies the envelope so each copy owns its own keys; a channel without one stays without.
Channel::Channel(const Channel& other)
    : name(other.name), envelope(other.envelope ? std::make_unique<Envelope>(*other.envelope) : nullptr),
      low(other.low), high(other.high) {}

Channel& Channel::operator=(const Channel& other) {
    if (this != &other) {
        // Copying first means a throw from the envelope copy leaves *this unchanged; the defaulted
        // move then takes over the copy's members.
        Channel copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Appends rather than replaces: a second call adds duplicate names, and channel() then finds only
// the first of each. Growing the vector can move its elements, so Channel pointers taken earlier
// may no longer point at them.
void Camera::add_standard_channels(bool with_focal_envelope) {
    for (const char* n : {"Position.X", "Position.Y", "Position.Z", "Rotation.H", "Rotation.P",
                          "Rotation.B"})
        channels.push_back(Channel{n, std::make_unique<Envelope>()});
    if (with_focal_envelope) {
        // The lens focuses no nearer than a micrometre: a spline through keys that swings
        // below that (to 0, or behind the camera) between them stops there.
        channels.push_back(Channel{"FocalDistance", std::make_unique<Envelope>()});
        channels.back().low = 1e-6;
        channels.back().high = 1e9;
    }
}

Channel* Camera::channel(const char* name) {
    // Returns the first channel whose name equals `name` as a string comparison, or null when none
    // matches.
    for (auto& c : channels)
        if (c.name == name) return &c;
    return nullptr;
}

const Channel* Camera::channel(const char* name) const {
    for (const auto& c : channels)
        if (c.name == name) return &c;
    return nullptr;
}

Envelope* Camera::focal_envelope() {
    Channel* c = channel("FocalDistance");
    return c ? c->envelope.get() : nullptr;
}

const Envelope* Camera::focal_envelope() const {
    const Channel* c = channel("FocalDistance");
    return c ? c->envelope.get() : nullptr;
}

double Camera::focal_distance_at(double time) const {
    const Channel* c = channel("FocalDistance");
    // Without a FocalDistance channel the plain field answers; with one, Channel::at falls back to
    // it only when the channel has no keys.
    return c ? c->at(time, focal_distance) : focal_distance;
}

Vec3 Camera::to_world(Vec3 d) const {
    // Bank about Z, then pitch about X, then heading about Y.
    double cb, sb, cp, sp, ch, sh;
    // sin_cos writes the sine first, then the cosine.
    sin_cos(bank, sb, cb);
    sin_cos(pitch, sp, cp);
    sin_cos(heading, sh, ch);
    Vec3 a{d.x * cb - d.y * sb, d.x * sb + d.y * cb, d.z};
    Vec3 b{a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp};
    // Example: heading π/2 with no pitch or bank turns local (0,0,1) into world (1,0,0), so +Z
    // swings toward +X.
    return {b.x * ch + b.z * sh, b.y, -b.x * sh + b.z * ch};
}

Vec3 Camera::to_local(Vec3 d) const {
    // Heading, then pitch, then bank undone.
    double cb, sb, cp, sp, ch, sh;
    sin_cos(bank, sb, cb);
    sin_cos(pitch, sp, cp);
    sin_cos(heading, sh, ch);
    // Each step is the transpose of its matching step in to_world, applied in reverse order, so
    // to_local(to_world(d)) gives back d up to rounding; with heading π/2, (1,0,0) maps back to
    // (0,0,1).
    const Vec3 a{d.x * ch - d.z * sh, d.y, d.x * sh + d.z * ch};
    const Vec3 b{a.x, a.y * cp + a.z * sp, -a.y * sp + a.z * cp};
    return {b.x * cb + b.y * sb, -b.x * sb + b.y * cb, b.z};
}

namespace {

// The direction need not be of unit length: distances are in units of its length. Each
// primitive reports its nearest surface beyond `near`, the origin's tolerance.
double hit_sphere(Vec3 c, double r, Vec3 o, Vec3 d, double near) {
    const Vec3 oc = o - c;
    const double a = dot(d, d);
    const double b = dot(oc, d);
    // The centre's distance from the ray's line, from the vector across rather than as a
    // difference of squares, which loses the digits a far, small sphere needs.
    const Vec3 across = oc - d * (b / a);
    const double half_chord2 = r * r - dot(across, across);
    if (half_chord2 < 0) return -1;
    // s / a is the half chord in units of |d|: sqrt(h²|d|²) / |d|². Example: o=(0,0,-5),
    // d=(0,0,1), r=1 gives across=0, half_chord2=1, and so t0=4 and t1=6.
    const double s = std::sqrt(half_chord2 * a);
    const double t0 = (-b - s) / a, t1 = (-b + s) / a;
    if (t0 > near) return t0;
    // An origin inside the sphere has t0 behind it, so the far wall t1 is the hit.
    if (t1 > near) return t1;
    return -1;
}

double hit_box(Vec3 lo, Vec3 hi, Vec3 o, Vec3 d, double near) {
    double tmin = -std::numeric_limits<double>::infinity();
    double tmax = std::numeric_limits<double>::infinity();
    const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const double los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its planes, so it hits only if the origin
        // already lies between them.
        if (ds[i] == 0) {
            if (os[i] < los[i] || os[i] > his[i]) return -1;
            continue;
        }
        double t1 = (los[i] - os[i]) / ds[i], t2 = (his[i] - os[i]) / ds[i];
        // Slab method: tmin and tmax narrow to the overlap of each axis's entry and exit
        // parameters, and an empty overlap is a miss. Example: o=(0,0,-5), d=(0,0,1) against half
        // size 1 gives 4 and 6 on z, so the hit is 4.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    if (tmin > near) return tmin;
    // tmax answers when the origin is inside the box or within the tolerance of its entry face.
    if (tmax > near) return tmax;
    return -1;
}

}  // namespace

namespace {

// The ray in the object's own coordinates (the parameter t is the same in both).
double hit_object(const Object& ob, Vec3 o, Vec3 d, double near, double far) {
    switch (ob.kind) {
        case Object::Kind::Null: return -1;
        // The sphere and the box are both centred on the object's own origin.
        case Object::Kind::Sphere: return hit_sphere({}, ob.radius, o, d, near);
        case Object::Kind::Box: return hit_box(ob.half_size * -1.0, ob.half_size, o, d, near);
        case Object::Kind::Mesh: {
            if (ob.bvh) return ob.bvh->intersect(ob.triangles, o, d, near, far);
            // Without a hierarchy, every triangle is tested and the smallest non-negative hit is
            // kept. `far` plays no part here; Object::intersect drops hits beyond it afterwards.
            double best = -1;
            for (const auto& t : ob.triangles) {
                const double h = hit_triangle(t, o, d, near);
                if (h >= 0 && (best < 0 || h < best)) best = h;
            }
            return best;
        }
    }
    // Reached only for a kind value outside the four enumerators.
    return -1;
}

}  // namespace

double origin_tolerance(Vec3 o, Vec3 d) {
    // Example: o=(1000,0,0) and |d|=2 give reach = 1e-9 + 1e-9 = 2e-9 metres, which is 1e-9 in
    // units of d.
    const double reach = 1e-9 + 1e-12 * std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)});
    return reach / length(d);
}

double Object::intersect(Vec3 o, Vec3 d, double far) const {
    // The tolerance is taken from the world ray. Since t is unchanged by the affine carry, it
    // applies in own coordinates as it stands.
    const double near = origin_tolerance(o, d);
    const double t = placed ? hit_object(*this, local.point(o), local.vector(d), near, far)
                            : hit_object(*this, o - center + pivot, d, near, far);
    // Hits that are infinite or lie beyond `far` become -1.
    return t >= 0 && t <= far && t < std::numeric_limits<double>::infinity() ? t : -1;
}

void Scene::add_default_viewports() {
    // Each call appends three more 640×480 views.
    viewports.push_back({"Camera View", kViewCamera, 640, 480});
    viewports.push_back({"Top", kViewTop, 640, 480});
    viewports.push_back({"Perspective", kViewPerspective, 640, 480});
}

Vec3 Scene::pixel_ray(const Viewport& vp, double px, double py) const {
    // The film spans the viewport's width; the image plane sits at the focal length.
    const double film_w = camera.film_width * 1000.0;  // mm
    const double half_w = film_w / 2.0;
    // Height follows width by the viewport's aspect, so film_height plays no part here; 36 mm film
    // at 640×480 gives a 13.5 mm half height.
    const double aspect = vp.width > 0 ? static_cast<double>(vp.height) / vp.width : 1.0;
    // Pixel centres map into (-1, 1): px 0 of 640 gives -0.9984. sy is flipped so that row 0 is at
    // the top (+Y).
    const double sx = (px + 0.5) / vp.width * 2.0 - 1.0;
    const double sy = 1.0 - (py + 0.5) / vp.height * 2.0;
    const Vec3 local{sx * half_w, sy * half_w * aspect, camera.focal_length};
    // Only the direction is returned; the camera's position plays no part.
    return normalized(camera.to_world(local));
}

void Object::own_bounds(Vec3& a, Vec3& b) const {
    switch (kind) {
        // A null object's box is the single point at its pivot, which bounds places at center.
        case Kind::Null: a = b = pivot; return;
        case Kind::Sphere: a = {-radius, -radius, -radius}, b = {radius, radius, radius}; return;
        case Kind::Box: a = half_size * -1.0, b = half_size; return;
        case Kind::Mesh:
            // With a hierarchy, the bounds cached by build_acceleration answer, so triangles
            // changed since then are not seen until it runs again.
            if (bvh) {
                a = mesh_lo, b = mesh_hi;
                return;
            }
            a = {INFINITY, INFINITY, INFINITY};
            b = {-INFINITY, -INFINITY, -INFINITY};
            for (const Triangle& t : triangles)
                for (const Vec3& v : t.v) {
                    a = {std::min(a.x, v.x), std::min(a.y, v.y), std::min(a.z, v.z)};
                    b = {std::max(b.x, v.x), std::max(b.y, v.y), std::max(b.z, v.z)};
                }
            // An empty mesh would otherwise leave an inverted infinite box, so it becomes a point
            // at the own origin.
            if (triangles.empty()) a = b = {};
            return;
    }
}

void Object::bounds(Vec3& lo, Vec3& hi) const {
    Vec3 a, b;
    own_bounds(a, b);
    if (!placed) {
        // This is the same shift that world_point uses.
        lo = a + center - pivot, hi = b + center - pivot;
        return;
    }
    // The corners of its own box, in the world.
    lo = {INFINITY, INFINITY, INFINITY};
    hi = {-INFINITY, -INFINITY, -INFINITY};
    // Bits 0, 1 and 2 of i pick the high x, y and z. The box of the eight moved corners holds the
    // moved shape, though for a turned sphere it is larger than the tightest box.
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = world.point({(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
}

void Object::build_acceleration() {
    if (kind != Kind::Mesh) return;
    // Dropped first because own_bounds returns the cached mesh_lo/mesh_hi while bvh is set, and
    // here it must scan the triangles.
    bvh.reset();
    own_bounds(mesh_lo, mesh_hi);
    // Shared, so copies of the object keep pointing at this one hierarchy.
    bvh = std::make_shared<Bvh>(triangles);
}

Object make_sphere(const std::string& name, Vec3 center, double radius) {
    // The object is unplaced with a zero pivot, so center puts the sphere's centre in the world.
    Object o;
    o.kind = Object::Kind::Sphere;
    o.name = name;
    o.center = center;
    o.radius = radius;
    return o;
}

Object make_box(const std::string& name, Vec3 center, Vec3 half_size) {
    Object o;
    o.kind = Object::Kind::Box;
    o.name = name;
    o.center = center;
    o.half_size = half_size;
    return o;
}

Object make_box_mesh(const std::string& name, Vec3 c, Vec3 h) {
    Object o;
    o.kind = Object::Kind::Mesh;
    o.name = name;
    o.center = c;
    Vec3 p[8];
    // Corner i takes +h on x, y and z where bits 0, 1 and 2 of i are set, so corner 0 is (-h.x,
    // -h.y, -h.z).
    for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Each four-corner face splits along its first-to-third diagonal into two triangles, twelve in
    // all. No hierarchy is built here.
    for (auto& f : faces) {
        o.triangles.push_back({{p[f[0]], p[f[1]], p[f[2]]}});
        o.triangles.push_back({{p[f[0]], p[f[2]], p[f[3]]}});
    }
    return o;
}

}  // namespace host
