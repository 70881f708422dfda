/*
 * Plays a scene's frames one at a time through the host and records, for each frame, the marks the
 * module drew, the camera's optics and the focus of each object, while building each object's runs
 * of soft frames. The constructor fixes the frame range and gives every non-null object a
 * SoftObject, with a matching slot in open_ set to -1. play sets the scene time, redraws when
 * needed, measures, then passes the record to remember, which extends or closes stretches and,
 * when a chart is kept, appends that frame's compact figures. The camera view is built on the
 * first frame and rebuilt on every frame only when the scene moves. chart() copies the figures and
 * adds the focal keys as they stand at the time of the call.
 */
#include "host/program/session/shot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/program/pictures/focus_map.h"

namespace host {

namespace {

// Partly, Blurred and Unknown count as soft; a Sharp or Unseen frame closes an object's open
// stretch in remember.
bool soft(const ObjectFocus& o) {
    return o.zone == ObjectFocus::Zone::Partly || o.zone == ObjectFocus::Zone::Blurred ||
           o.zone == ObjectFocus::Zone::Unknown;
}

}  // namespace

Shot::Shot(Host& h, bool chart, std::vector<std::pair<double, size_t>> clicks)
    : h_(h), first_(h.scene.frames.first), last_(h.scene.frames.last), animated_(h.scene.moves()), keep_chart_(chart) {
    const Scene& s = h.scene;
    for (const Object& o : s.objects)
        if (o.kind != Object::Kind::Null) soft_.push_back({o.name, false, {}});
    // remember indexes soft_ and open_ by position in r.objects, so all three must follow the
    // scene's non-null objects in the same order.
    open_.assign(soft_.size(), -1);
    if (keep_chart_) {
        chart_.first = first_, chart_.last = last_, chart_.per_second = s.frames.per_second;
        for (const SoftObject& o : soft_) chart_.names.push_back(o.name);
        chart_.clicks = std::move(clicks);
    }
}

FrameRecord Shot::play(int frame) {
    Scene& s = h_.scene;
    FrameRecord r;
    r.frame = frame;
    // For example, frame 48 at 24 frames a second gives a time of 2 s.
    r.time = frame / s.frames.per_second;
    s.set_time(r.time);
    // The record is cleared first, so drawn_marks reads only draws made during this call.
    h_.record.clear();
    if (h_.dirty() != 0) h_.draw();
    r.drawn = drawn_marks(h_.record.draws);
    r.marks = mark_radii(r.drawn);
    r.optics = depth_of_field(s.camera, r.time);
    r.depth_of_field_on = (s.camera.flags & kCameraDofFlag) != 0;
    // What the camera sees is cast again only where something moves.
    if (!view_ || animated_) view_.emplace(s, camera_viewport(s), CameraView::kShotLongSide);
    // The viewport width is passed so that blur comes out in pixels of the camera view.
    r.sharpness = sharpness_of(s.camera, r.time, view_->viewport().width);
    r.objects = object_focus(s, *view_, r.sharpness);
    remember(r);
    return r;
}

void Shot::remember(const FrameRecord& r) {
    for (size_t k = 0; k < r.objects.size(); ++k) {
        const ObjectFocus& o = r.objects[k];
        SoftObject& so = soft_[k];
        // seen stays true once any frame shows the object.
        so.seen = so.seen || o.zone != ObjectFocus::Zone::Unseen;
        if (!soft(o)) {
            // Closing the stretch here means the next soft frame opens a new one: soft at frames
            // 31 to 48, sharp at 49 and soft again at 60 give two stretches, 31–48 and 60–60.
            open_[k] = -1;
            continue;
        }
        const bool unknown = o.zone == ObjectFocus::Zone::Unknown;
        if (open_[k] < 0) {
            // The new stretch's index in so.soft is kept open until a frame that is not soft.
            open_[k] = static_cast<int>(so.soft.size());
            so.soft.push_back({r.frame, r.frame, 0, false});
        }
        SoftStretch& st = so.soft[static_cast<size_t>(open_[k])];
        st.to = r.frame;
        // An Unknown frame has no measured blur, so it does not raise worst_px; it marks no_image
        // instead.
        if (!unknown) st.worst_px = std::max(st.worst_px, o.blur_max_px);
        st.no_image = st.no_image || unknown;
    }
    if (!keep_chart_) return;
    chart_.focus.push_back(static_cast<float>(r.marks.focus));
    chart_.near_limit.push_back(static_cast<float>(r.marks.near_limit));
    chart_.far_limit.push_back(static_cast<float>(r.marks.far_limit));
    // The codes match ShotChart::kind: 1 no blur, 2 unfocusable, 0 otherwise.
    chart_.kind.push_back(r.sharpness.kind == Sharpness::Kind::NoBlur        ? 1
                          : r.sharpness.kind == Sharpness::Kind::Unfocusable ? 2
                                                                             : 0);
    for (const ObjectFocus& o : r.objects) {
        ChartSample c;
        // An unseen object keeps the default sample (NaN distances, colour 0), so each frame still
        // adds one sample per object and ShotChart::at can index it as frame * names.size() +
        // object.
        if (o.zone != ObjectFocus::Zone::Unseen) {
            c.nearest = static_cast<float>(o.nearest_m), c.farthest = static_cast<float>(o.farthest_m);
            // A point gets kSharpBand when the frame has no ordinary blur or the point lies within
            // the sharp limits; otherwise its band comes from its blur in pixels.
            const auto band = [&](double d) {
                return r.sharpness.kind != Sharpness::Kind::Blur || r.sharpness.sharp(d) ? kSharpBand : blur_band(r.sharpness.blur_px(d));
            };
            c.near_colour = band(o.nearest_m), c.far_colour = band(o.farthest_m);
        }
        chart_.samples.push_back(c);
    }
}

ShotChart Shot::chart() const {
    // The keys are read when chart() is called, not while frames play; without a focal envelope
    // they stay empty.
    ShotChart c = chart_;
    if (const Envelope* e = h_.scene.camera.focal_envelope())
        for (const auto& k : e->keys) c.keys.emplace_back(k->time, k->value);
    return c;
}

}  // namespace host
