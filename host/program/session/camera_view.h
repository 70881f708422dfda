// What the camera sees: the first surface along the ray through each sample of the camera view,
// found by the host's own intersect (the one the module's pick goes through), nearer surfaces
// hiding farther ones. The ground (y = 0), which is not an object and which no click can hit,
// is found too, so that the pictures can show where on it things are sharp.
//
// The camera neither moves nor turns during a session, so the view is cast once per run; only
// the focus, and with it each sample's blur, changes from step to step.
#pragma once

#include <cstdint>
#include <vector>

#include "host/scene.h"

namespace host {

class CameraView {
public:
    static constexpr int32_t kNothing = -1;
    static constexpr int32_t kGround = -2;
    // Samples on the long side of the view: half the pictures' 900 pixels, so that a step of
    // the demo (casting aside) is drawn in a few milliseconds.
    static constexpr int kLongSide = 450;
    // For the frames of a shot, whose figures are wanted but not their pictures: fewer samples,
    // since the objects' nearest and farthest points are found beyond them (visible_range.cpp).
    static constexpr int kShotLongSide = 150;

    struct Sample {
        int32_t surface = kNothing;  // the object's index, kGround or kNothing
        double distance = 0;         // along the ray, in metres
    };
    // The visible surface of one object: its nearest and farthest distance (NaN when nothing
    // of it is seen), over the samples and the points found by `refine` (visible_range.cpp).
    struct Seen {
        double nearest, farthest;
        size_t samples = 0;  // of the map
        size_t points = 0;   // every visible point found, samples included
        double u = 0, v = 0; // where one of those points shows, in samples from the top left
    };

    // Casts a ray through the centre of each of `columns` x `rows` samples spread evenly over
    // the viewport `vp` (a camera view).
    CameraView(const Scene& scene, const Viewport& vp, int columns, int rows);
    // The same, with `long_side` samples on the viewport's long side (fewer for a viewport that
    // has fewer pixels: one a pixel).
    CameraView(const Scene& scene, const Viewport& vp, int long_side = kLongSide);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const Viewport& viewport() const { return viewport_; }
    const Sample& at(int column, int row) const { return samples_[static_cast<size_t>(row) * columns_ + column]; }
    const std::vector<Seen>& seen() const { return seen_; }

    // Adds a point of object `i` at `distance`, found by some other ray (the click's).
    void see(size_t i, double distance, double u, double v);

private:
    // The samples an object can cover (inclusive; empty when c0 > c1 or r0 > r1), and the
    // rectangle its bounding box projects to, in samples from the top left, within the view.
    struct Span {
        int c0, c1, r0, r1;
        double u0, u1, v0, v1;
    };
    Span span_of(const Object& o, const Camera& cam) const;
    // The unit ray through pixel (px, py) of the viewport, as Scene::pixel_ray makes it, with
    // the camera's turn worked out once for the whole view.
    Vec3 ray(double px, double py) const;
    // Finds what the samples miss: small objects, and the points of each sphere and box
    // nearest the camera and on its outline (visible_range.cpp).
    void refine(const Scene& scene, const std::vector<Span>& spans);

    Viewport viewport_;
    Affine turn_;
    double half_film_, focal_;
    int columns_, rows_;
    std::vector<Sample> samples_;
    std::vector<Seen> seen_;
};

// The camera viewport the pictures and blur in pixels refer to: the scene's first camera view,
// or a 640 x 480 one.
Viewport camera_viewport(const Scene& scene);

}  // namespace host
