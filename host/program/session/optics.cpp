/*
 * Works out the camera's depth of field at one time from its focal length (mm), f-stop, film size
 * and focus distance (m). It returns the hyperfocal distance, the near and far limits and their
 * span in metres. Two early returns cover zero blur and a focus at or inside the focal length;
 * both leave the limits NaN and set a note and a short label instead.
 */
#include "host/program/session/optics.h"

#include <cmath>
#include <limits>

#include "host/program/text/format.h"

namespace host {

DepthOfField depth_of_field(const Camera& camera, double time) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    DepthOfField d;
    d.focus = camera.focal_distance_at(time);
    const double diagonal_mm = std::hypot(camera.film_width, camera.film_height) * 1000.0;
    // The blur circle scales with the f-stop and the film diagonal, so zero here means an f-stop
    // of zero or a film of no size.
    const double blur_mm = camera.f_stop * (diagonal_mm / 1730.0);
    const double f = camera.focal_length;
    const double s = d.focus * 1000.0;
    if (blur_mm == 0) {
        d.hyperfocal = inf;
        d.near_limit = d.far_limit = d.total = std::nan("");
        d.limits_note = "f-stop 0 means no blur: every distance is sharp, so there are no near and far limits to draw";
        d.limits_short = "f-stop 0, no blur";
        return d;
    }
    // Hyperfocal distance in mm, h = f²/c + f: with f = 50 and c = 0.03, h = 83383 mm, stored as
    // 83.38 m.
    const double h = f * f / blur_mm + f;
    d.hyperfocal = h / 1000.0;
    // Written as a negation so that a NaN focus also takes this branch.
    if (!(s > f)) {
        // The formulas give limits either side of the focus, the far one nearer than the near
        // one; the module draws them so, but no point is sharp and there is no depth to state.
        d.near_limit = d.far_limit = d.total = std::nan("");
        d.limits_note = "focused at " + metres(d.focus) + ", at or nearer than the focal length (" + plain(f) +
                        " mm): the lens forms no sharp image, so there are no near and far limits (the marks are "
                        "drawn as the module computes them)";
        d.limits_short = "focused nearer than the focal length, no sharp image";
        return d;
    }
    // With h = 83383 mm and a focus of 10 m (s = 10000 mm), the near limit is 833833333 / 93333 ≈
    // 8934 mm and the far limit 833833333 / 73433 ≈ 11355 mm.
    d.near_limit = h * s / (h + (s - f)) / 1000.0;
    const double far_den = h - (s - f);
    // The denominator reaches zero once s ≥ h + f, and past that point the formula would give a
    // negative far limit, so the far limit becomes infinite and the total below is infinite too.
    d.far_limit = far_den > 0 ? h * s / far_den / 1000.0 : inf;
    d.total = d.far_limit - d.near_limit;
    if (far_den <= 0) d.limits_short = "focused beyond the hyperfocal distance " + metres(d.hyperfocal);
    if (far_den <= 0)
        d.limits_note = "focused at or beyond the hyperfocal distance (" + metres(d.hyperfocal) +
                        "): everything from the near limit to infinity is sharp, so the far limit is at infinity and "
                        "no far circle is drawn";
    return d;
}

}  // namespace host
