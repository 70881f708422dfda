// The shot's section of the report page: the focus chart, what was soft over the shot, and a
// slider (or the arrow keys, once it has the focus) to read any frame's figures. It is written
// as the frames are played: its head, each frame's figures as a line of the page's data, then
// the rest.
#pragma once

#include <string>
#include <vector>

#include "host/program/session/shot.h"

namespace host {

std::string report_shot_head(const FrameRange& frames);
std::string report_frame(const FrameRecord& rec, bool first);
// `chart`: the chart's SVG, when pictures are drawn.
std::string report_shot_end(const FrameRange& frames, const std::string& chart, const std::vector<SoftObject>& objects);

}  // namespace host
