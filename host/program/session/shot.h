// The shot, frame by frame: after the session, the host sets the time of each frame of the
// scene's range, redraws (the module draws its marks for that time) and reads what the module
// drew; every object is measured as the camera sees it at that frame, where the scene stands
// then. Each frame is described on its own, so that nothing grows with the number of frames
// but the soft stretches and, when a chart is drawn, its compact figures (shot_chart.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/program/session/camera_view.h"
#include "host/program/session/marks.h"
#include "host/program/session/object_focus.h"
#include "host/program/session/optics.h"
#include "host/program/session/sharpness.h"
#include "host/program/session/shot_chart.h"

namespace host {

struct FrameRecord {
    int frame = 0;
    double time = 0;
    std::vector<DrawnMark> drawn;
    Marks marks{};
    DepthOfField optics;
    Sharpness sharpness;
    bool depth_of_field_on = false;
    std::vector<ObjectFocus> objects;  // the scene's objects that can be seen (not null objects), in order
};

// A run of frames in which part of what the camera sees of an object lies beyond the limits.
struct SoftStretch {
    int from = 0, to = 0;
    double worst_px = 0;  // the greatest blur over the stretch, in pixels of the camera view
    bool no_image = false;  // focused nearer than the focal length for some of it: blur unknown
};

// The stretches of one object over the shot.
struct SoftObject {
    std::string name;
    bool seen = false;  // in view at some frame
    std::vector<SoftStretch> soft;
};

// Plays the frames of the scene's range through the host, one at a time.
class Shot {
public:
    // `chart`: keep the chart's figures. `clicks`: the times and steps of the session's clicks.
    Shot(Host& h, bool chart, std::vector<std::pair<double, size_t>> clicks);
    int first() const { return first_; }
    int last() const { return last_; }
    // Plays the frame (first() <= frame <= last()) and describes it; frames are played in order.
    FrameRecord play(int frame);
    // What each object did over the frames played.
    const std::vector<SoftObject>& objects() const { return soft_; }
    // The chart's figures (with the focal keys as they stand now); empty without `chart`.
    ShotChart chart() const;

private:
    void remember(const FrameRecord& r);
    Host& h_;
    int first_, last_;
    std::optional<CameraView> view_;
    bool animated_;
    std::vector<SoftObject> soft_;
    std::vector<int> open_;  // per object: the index of its stretch still open, or -1
    bool keep_chart_;
    ShotChart chart_;
};

}  // namespace host
