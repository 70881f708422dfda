/*
 * Builds a bounding volume hierarchy over a triangle list and answers nearest-hit ray queries
 * against it. The constructor computes each triangle's outward-rounded float box and centroid.
 * build() then recursively splits the index array order_ at the median centroid along the widest
 * centroid axis, writing nodes depth-first so a left child always directly follows its parent.
 * intersect() walks that array with a fixed-size stack, testing leaf triangles with hit_triangle()
 * and skipping boxes beyond the nearest hit so far. Leaves index the triangles through order_, so
 * intersect() must be given the same vector the tree was built from.
 */
#include "host/bvh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

namespace {
constexpr uint32_t kLeafSize = 4;
constexpr int kMaxDepth = 48;

double component(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
}  // namespace

double hit_triangle(const Triangle& tri, Vec3 o, Vec3 d, double near) {
    const Vec3 e1 = tri.v[1] - tri.v[0], e2 = tri.v[2] - tri.v[0];
    const Vec3 p = cross(d, e2);
    const double det = dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle's plane, so there is no
    // single hit point.
    if (std::fabs(det) < 1e-14) return -1;
    const double inv = 1.0 / det;
    const Vec3 s = o - tri.v[0];
    const double u = dot(s, p) * inv;
    // u and v are the hit's barycentric coordinates; with either negative, u above 1, or u + v
    // above 1, the point lies off the triangle.
    if (u < 0 || u > 1) return -1;
    const Vec3 q = cross(s, e1);
    const double v = dot(d, q) * inv;
    if (v < 0 || u + v > 1) return -1;
    const double t = dot(e2, q) * inv;
    return t > near ? t : -1;
}

Bvh::Bvh(const std::vector<Triangle>& tris) {
    const auto n = static_cast<uint32_t>(tris.size());
    order_.resize(n);
    Boxes boxes(static_cast<size_t>(n) * 3, 0.0f);
    std::vector<float> hi(static_cast<size_t>(n) * 3), centroids(static_cast<size_t>(n) * 3);
    for (uint32_t i = 0; i < n; ++i) {
        order_[i] = i;
        for (int a = 0; a < 3; ++a) {
            const double c0 = component(tris[i].v[0], a), c1 = component(tris[i].v[1], a), c2 = component(tris[i].v[2], a);
            // Rounded outward so that the float box always contains the double triangle.
            boxes[3 * i + a] = std::nextafter(static_cast<float>(std::min({c0, c1, c2})), -INFINITY);
            hi[3 * i + a] = std::nextafter(static_cast<float>(std::max({c0, c1, c2})), INFINITY);
            centroids[3 * i + a] = static_cast<float>((c0 + c1 + c2) / 3.0);
        }
    }
    // For n = 100 this reserves 2 * (25 + 1) = 52 nodes; with no triangles nothing is built,
    // nodes_ stays empty and intersect() reports a miss.
    nodes_.reserve(n > 0 ? 2 * (n / kLeafSize + 1) : 1);
    if (n > 0) build(boxes, hi, centroids, 0, n, 0);
}

uint32_t Bvh::build(const Boxes& lo_boxes, const Boxes& hi_boxes, std::vector<float>& centroids, uint32_t begin,
                    uint32_t end, int depth) {
    const auto index = static_cast<uint32_t>(nodes_.size());
    // The slot is taken before the children are built so its index precedes theirs; it is filled
    // once the split is known.
    nodes_.push_back(Node{});
    Node node{};
    float clo[3], chi[3];
    for (int a = 0; a < 3; ++a) {
        node.lo[a] = clo[a] = std::numeric_limits<float>::infinity();
        node.hi[a] = chi[a] = -std::numeric_limits<float>::infinity();
    }
    for (uint32_t i = begin; i < end; ++i) {
        const size_t t = 3 * static_cast<size_t>(order_[i]);
        for (int a = 0; a < 3; ++a) {
            node.lo[a] = std::min(node.lo[a], lo_boxes[t + a]);
            node.hi[a] = std::max(node.hi[a], hi_boxes[t + a]);
            clo[a] = std::min(clo[a], centroids[t + a]);
            chi[a] = std::max(chi[a], centroids[t + a]);
        }
    }
    const uint32_t count = end - begin;
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
    // A range also becomes a leaf when all its centroids coincide on the widest axis, since no
    // split could separate them. Depth is capped at kMaxDepth, which bounds intersect()'s stack.
    if (count <= kLeafSize || depth >= kMaxDepth || !(chi[axis] > clo[axis])) {
        node.first = begin;
        node.count = count;
        nodes_[index] = node;
        return index;
    }
    // With begin 0 and nine triangles, mid is 4: the left child gets four triangles, the right
    // five.
    const uint32_t mid = begin + count / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](uint32_t x, uint32_t y) { return centroids[3 * x + axis] < centroids[3 * y + axis]; });
    build(lo_boxes, hi_boxes, centroids, begin, mid, depth + 1);
    // The left child sits at index + 1, so only the right child's index needs storing.
    node.first = build(lo_boxes, hi_boxes, centroids, mid, end, depth + 1);
    node.count = 0;
    nodes_[index] = node;
    return index;
}

double Bvh::intersect(const std::vector<Triangle>& tris, Vec3 o, Vec3 d, double near, double far) const {
    if (nodes_.empty()) return -1;
    const double od[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    double inv[3];
    for (int a = 0; a < 3; ++a) inv[a] = 1.0 / dd[a];
    // Where the ray enters a node's box, within [0, limit]; false when it misses it.
    auto enter = [&](const Node& n, double limit, double& entry) {
        double tmin = 0, tmax = limit;
        for (int a = 0; a < 3; ++a) {
            // A zero direction component would make inv infinite and a product with zero NaN, so
            // that axis is tested only by whether the origin lies within the slab.
            if (dd[a] == 0) {
                if (od[a] < n.lo[a] || od[a] > n.hi[a]) return false;
                continue;
            }
            double t1 = (n.lo[a] - od[a]) * inv[a], t2 = (n.hi[a] - od[a]) * inv[a];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        entry = tmin;
        return true;
    };
    double best = -1;
    // Nodes still to search with where the ray enters them; the nearer child is searched first,
    // so that its hits cut short the search of the farther.
    struct Pending {
        uint32_t node;
        double entry;
    };
    // Each popped inner node pushes at most two children, a net growth of one entry per level, so
    // kMaxDepth levels fit.
    Pending stack[2 * kMaxDepth + 4];
    int sp = 0;
    double entry = 0;
    if (!enter(nodes_[0], far, entry)) return -1;
    stack[sp++] = {0, entry};
    while (sp > 0) {
        const Pending p = stack[--sp];
        // A node the ray enters beyond the best hit so far cannot hold a nearer one.
        if (best >= 0 && p.entry > best) continue;
        const Node& n = nodes_[p.node];
        if (n.count > 0) {
            for (uint32_t i = n.first; i < n.first + n.count; ++i) {
                const double t = hit_triangle(tris[order_[i]], o, d, near);
                if (t >= 0 && (best < 0 || t < best)) best = t;
            }
            continue;
        }
        const double limit = best >= 0 ? best : far;
        double a = 0, b = 0;
        const bool left = enter(nodes_[p.node + 1], limit, a), right = enter(nodes_[n.first], limit, b);
        if (left && right) {
            // The nearer child is pushed last so it is popped and searched first.
            if (a <= b) stack[sp++] = {n.first, b}, stack[sp++] = {p.node + 1, a};
            else stack[sp++] = {p.node + 1, a}, stack[sp++] = {n.first, b};
        } else if (left) {
            stack[sp++] = {p.node + 1, a};
        } else if (right) {
            stack[sp++] = {n.first, b};
        }
    }
    return best;
}

}  // namespace host
