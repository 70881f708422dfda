// What every scene a scene reader accepts must keep, checked by the fuzzers of both kinds of
// scene file: within the program's limits at every time its envelopes reach (the frames' ends,
// far beyond its keys and between them), frames in order, viewports within their sizes.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/program/limits.h"
#include "host/scene.h"

namespace fuzz {

inline void check_one_line(bool ok, const std::string& error) {
    if (!ok && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
}

inline bool inside(const host::Vec3& v) {
    return std::fabs(v.x) <= host::kMaxCoordinate && std::fabs(v.y) <= host::kMaxCoordinate &&
           std::fabs(v.z) <= host::kMaxCoordinate;
}

inline void check_scene(host::Scene& scene) {
    const double last = scene.frames.last / scene.frames.per_second;
    for (double t : {scene.time, last, last / 3, -host::kMaxTime, host::kMaxTime, 1e-3}) {
        scene.set_time(t);
        const host::Camera& c = scene.camera;
        if (!(c.film_width >= host::kMinFilm && c.film_width <= host::kMaxFilm && c.focal_length >= host::kMinFocalLength &&
              c.focal_length <= host::kMaxFocalLength && (c.f_stop == 0 || c.f_stop >= host::kMinFStop) &&
              c.focal_distance_at(t) >= host::kMinLength && c.focal_distance_at(t) <= host::kMaxCoordinate &&
              std::isfinite(c.heading + c.pitch + c.bank) && inside(c.position)))
            std::abort();
        for (const auto& o : scene.objects) {
            host::Vec3 lo, hi;
            o.bounds(lo, hi);
            if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) std::abort();
        }
    }
    if (scene.frames.last < scene.frames.first || !(scene.frames.per_second > 0)) std::abort();
    for (const auto& vp : scene.viewports)
        if (vp.width < 1 || vp.width > host::kMaxViewport || vp.height < 1 || vp.height > host::kMaxViewport) std::abort();
}

}  // namespace fuzz
