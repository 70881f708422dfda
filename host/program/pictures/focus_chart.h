// The focus chart: one picture of the whole shot. Time runs across (frames, and seconds below
// them); distance runs up on a scale that keeps both a macro shot and a landscape readable
// (logarithmic over a wide range of distances, even over a narrow one). It shows the module's
// focus distance frame by frame and the sharp zone between its near and far limits; each
// object's visible distances, green where they lie within the limits and in the camera view's
// colours of blur where they do not; the focal-distance keys; and the session's clicks.
#pragma once

#include <string>

#include "host/program/session/shot_chart.h"

namespace host {

std::string focus_chart(const ShotChart& chart, const std::string& title);

}  // namespace host
