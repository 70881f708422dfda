// The camera view's labels, each on a visible part of its own object. A label goes where its
// box covers no other object's surface (the ground and the empty sky may show around it),
// nearest the middle of what is seen of the object; an object too small or too hidden for
// that gets its label beside it, in a place clear of every other object, joined to it by a
// leader line; one that finds neither is listed in the legend.
#pragma once

#include <string>
#include <vector>

#include "host/program/pictures/labels.h"
#include "host/program/session/camera_view.h"
#include "host/program/session/object_focus.h"

namespace host {

struct ObjectLabel {
    size_t object;     // the object's index in the scene
    std::string text;  // "Ball: sharp"
};

// The labels' SVG over a view `w` x `h` pixels showing `view`; those with no place go to
// `unplaced`. Smaller objects are placed first, so that large ones, with room to spare, do not
// take the little room a small one has.
std::string view_labels(const CameraView& view, const std::vector<ObjectLabel>& labels, double w, double h,
                        LabelPlacer& placer, std::vector<std::string>& unplaced);

}  // namespace host
