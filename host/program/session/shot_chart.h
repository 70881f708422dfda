// What the focus chart needs of a shot, kept compact for every frame: the module's three marks,
// and each object's visible distances with the colours of their blur. A 3,000-frame shot of 50
// objects takes about 2 MB; nothing of it is kept when no chart is drawn.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct ChartSample {
    float nearest = NAN, farthest = NAN;  // m; NaN when the camera does not see the object
    // The colours of the blur at the nearest and the farthest point (focus_map.h's bands).
    uint8_t near_colour = 0, far_colour = 0;
};

struct ShotChart {
    int first = 0, last = 0;
    double per_second = 24;
    std::vector<std::string> names;                 // the objects drawn
    std::vector<float> focus, near_limit, far_limit;  // a frame each: the marks' radii, m (NaN: not drawn)
    std::vector<ChartSample> samples;               // frame by frame, each frame's objects in order
    std::vector<std::pair<double, double>> keys;    // the focal-distance keys: time (s), distance (m)
    // The session's clicks in a camera view: the time (s) each was made at, and its step.
    std::vector<std::pair<double, size_t>> clicks;
    // A frame each: 0 the usual, 1 no blur (an f-stop of 0: all is sharp), 2 no sharp image
    // (focused nearer than the focal length).
    std::vector<uint8_t> kind;

    size_t frames() const { return focus.size(); }
    const ChartSample& at(size_t frame, size_t object) const { return samples[frame * names.size() + object]; }
};

}  // namespace host
