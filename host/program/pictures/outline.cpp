#include "host/program/pictures/outline.h"

#include <algorithm>
#include <cmath>

#include "host/trig.h"

namespace host {

namespace {

// The convex hull of points seen from above (x and z), corners in order round it.
std::vector<Vec3> hull(std::vector<Vec3> p) {
    std::sort(p.begin(), p.end(), [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto turn = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vec3> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k > 0 ? k - 1 : 0);  // the last corner is the first again
    return h;
}

}  // namespace

std::vector<Vec3> outline_from_above(const Object& ob) {
    std::vector<Vec3> p;
    if (ob.kind == Object::Kind::Sphere) {
        // Points over the whole sphere, carried into the world.
        constexpr int kAround = 24;
        for (int a = 0; a < kAround; ++a)
            for (int b = 1; b < kAround / 2; ++b) {
                double sl, cl, sa, ca;
                sin_cos(3.141592653589793 * b / (kAround / 2), sl, cl);
                sin_cos(2 * 3.141592653589793 * a / kAround, sa, ca);
                p.push_back(ob.world_point(Vec3{sl * ca, cl, sl * sa} * ob.radius));
            }
    } else {
        const Vec3 h = ob.half_size;
        for (int i = 0; i < 8; ++i)
            p.push_back(ob.world_point({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z}));
    }
    return hull(std::move(p));
}

}  // namespace host
