// The scene as it stands at a time: each item's channels evaluated, parents and targets
// followed, and every object placed, so that the plain fields say where things stand.
#include <cmath>
#include <vector>

#include "host/scene.h"

namespace host {

namespace {

enum Number { kX, kY, kZ, kHeading, kPitch, kBank, kScaleX, kScaleY, kScaleZ };

Affine local_transform(const double n[9], Vec3 pivot) {
    return shift({n[kX], n[kY], n[kZ]}) * rotation(n[kHeading], n[kPitch], n[kBank]) *
           scaling({n[kScaleX], n[kScaleY], n[kScaleZ]}) * shift(pivot * -1.0);
}

// The channels' limits (scene.h): the scene's extent, and the smallest and largest scale.
constexpr double kExtent = 1e9, kSmallestScale = 1e-6;

double clamped(double v, double lo, double hi) { return std::fmin(std::fmax(v, lo), hi); }

// Each number stays within its limits, but a chain of parents composes them: a child a metre
// beyond a parent at the edge of the scene's extent, or scales multiplied level after level,
// would carry an item beyond it (and a deep enough chain beyond a double's range). So at each
// level the item's axes are kept between the smallest and the largest scale in length, and its
// place (where its pivot lands) within the extent. What lies within all this is left as it is.
void keep_within_extent(Affine& w, Vec3 pivot) {
    for (int j = 0; j < 3; ++j) {
        const double len = std::sqrt(w.m[0][j] * w.m[0][j] + w.m[1][j] * w.m[1][j] + w.m[2][j] * w.m[2][j]);
        const double k = len > 0 ? clamped(len, kSmallestScale, kExtent) / len : 1;
        if (k != 1)
            for (auto& row : w.m) row[j] *= k;
    }
    const Vec3 p = w.point(pivot);
    w.t = w.t + Vec3{clamped(p.x, -kExtent, kExtent) - p.x, clamped(p.y, -kExtent, kExtent) - p.y,
                     clamped(p.z, -kExtent, kExtent) - p.z};
}

}  // namespace

double Channel::at(double time, double otherwise) const {
    double v = 0;
    if (!envelope || !envelope->evaluate(time, v)) return otherwise;
    return std::isnan(v) ? low : std::fmin(std::fmax(v, low), high);
}

void Motion::at(double t, double out[9]) const {
    for (size_t i = 0; i < 9; ++i) out[i] = channels[i].at(t, base[i]);
}

bool Motion::keyed() const {
    for (const Channel& c : channels)
        if (c.keyed()) return true;
    return false;
}

double Camera::f_stop_at(double time) const {
    const double n = f_stop_channel.at(time, f_stop);
    return n > 0 && n < 0.5 ? 0.5 : n;
}

void Object::place(const Affine* parent_world) {
    const double n[9] = {center.x, center.y, center.z, heading, pitch, bank, scale.x, scale.y, scale.z};
    world = local_transform(n, pivot);
    if (parent_world) world = *parent_world * world;
    local = world.inverse();
    placed = parent_world || heading != 0 || pitch != 0 || bank != 0 || scale.x != 1 || scale.y != 1 || scale.z != 1;
}

void Scene::numbers_at(int item, double t, double n[9], Vec3& pivot) const {
    const Motion& m = item < 0 ? camera.motion : objects[static_cast<size_t>(item)].motion;
    m.at(t, n);
    pivot = {};
    if (item < 0) {
        if (!m.driven) n[kX] = camera.position.x, n[kY] = camera.position.y, n[kZ] = camera.position.z,
                       n[kHeading] = camera.heading, n[kPitch] = camera.pitch, n[kBank] = camera.bank;
        n[kScaleX] = n[kScaleY] = n[kScaleZ] = 1;
        return;
    }
    const Object& o = objects[static_cast<size_t>(item)];
    pivot = o.pivot;
    if (!m.driven) n[kX] = o.center.x, n[kY] = o.center.y, n[kZ] = o.center.z, n[kHeading] = o.heading, n[kPitch] = o.pitch,
                   n[kBank] = o.bank, n[kScaleX] = o.scale.x, n[kScaleY] = o.scale.y, n[kScaleZ] = o.scale.z;
}

Affine Scene::chain_at(int item, double t, bool aim_first) const {
    // Up the chain of parents, each item's own transform put in front of what is below it.
    Affine w;
    Vec3 own_pivot;
    for (int i = item, steps = 0; steps <= static_cast<int>(objects.size()); ++steps) {
        const Motion& m = i < 0 ? camera.motion : objects[static_cast<size_t>(i)].motion;
        double n[9];
        Vec3 pivot;
        numbers_at(i, t, n, pivot);
        // A target turns the item (its heading and pitch) toward the target's position then,
        // seen from where the item's parent puts it. The targets' own targets are not followed,
        // so that two items that aim at each other settle.
        if (aim_first && steps == 0 && m.driven && m.target >= 0 && static_cast<size_t>(m.target) < objects.size()) {
            const Vec3 at = chain_at(m.target, t, false).point(objects[static_cast<size_t>(m.target)].pivot);
            const Affine parent = m.parent >= 0 ? chain_at(m.parent, t, false) : Affine{};
            const Vec3 d = parent.inverse().point(at) - Vec3{n[kX], n[kY], n[kZ]};
            if (length(d) > 0) aim(d, n[kHeading], n[kPitch]);
        }
        if (steps == 0) own_pivot = pivot;
        w = steps == 0 ? local_transform(n, pivot) : local_transform(n, pivot) * w;
        if (steps > 0) keep_within_extent(w, own_pivot);
        if (m.parent < 0 || static_cast<size_t>(m.parent) >= objects.size()) break;
        i = m.parent;
    }
    return w;
}

Affine Scene::world_at(int item, double t) const { return chain_at(item, t, true); }

void Scene::set_time(double t) {
    time = t;
    Camera& c = camera;
    c.focal_length = c.focal_length_at(t);
    c.f_stop = c.f_stop_at(t);
    if (c.motion.driven) {
        const Affine w = world_at(-1, t);
        c.position = w.t;
        angles_of(w, c.heading, c.pitch, c.bank);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        Object& o = objects[i];
        if (!o.motion.driven) continue;
        double n[9];
        o.motion.at(t, n);
        o.center = {n[kX], n[kY], n[kZ]};
        o.heading = n[kHeading], o.pitch = n[kPitch], o.bank = n[kBank];
        o.scale = {n[kScaleX], n[kScaleY], n[kScaleZ]};
        if (o.motion.parent >= 0 || o.motion.target >= 0) {
            o.world = world_at(static_cast<int>(i), t);
            o.local = o.world.inverse();
            o.placed = true;
        } else {
            o.place();
        }
    }
}

bool Scene::moves() const {
    if (camera.motion.keyed() || camera.focal_length_channel.keyed()) return true;
    for (const Object& o : objects)
        if (o.motion.keyed()) return true;
    return false;
}

int Scene::parent_loop() const {
    // Each item's chain of parents walked once: 0 not yet, 1 on the chain being walked, 2 done.
    // A chain that comes back to an item it has walked through is a loop.
    std::vector<char> state(objects.size() + 1, 0);  // the camera last
    auto slot = [&](int i) { return i < 0 ? objects.size() : static_cast<size_t>(i); };
    auto parent_of = [&](int i) {
        const int p = (i < 0 ? camera.motion : objects[static_cast<size_t>(i)].motion).parent;
        return p >= 0 && static_cast<size_t>(p) < objects.size() ? p : -2;
    };
    for (int start = -1; start < static_cast<int>(objects.size()); ++start) {
        int i = start;
        for (; i != -2 && state[slot(i)] == 0; i = parent_of(i)) state[slot(i)] = 1;
        if (i != -2 && state[slot(i)] == 1) return i;
        for (int k = start; k != -2 && state[slot(k)] == 1; k = parent_of(k)) state[slot(k)] = 2;
    }
    return -2;
}

}  // namespace host
