// The program's results as JSON, schema "taverin-host" (docs/taverin-host-json.md).
#include "host/program/output/json_output.h"

#include <cmath>

#include "host/panel_layout.h"
#include "host/program/text/focus_words.h"
#include "host/program/text/json.h"
#include "host/program/version.h"

namespace host {

namespace {

using json::Value;

// A three-element array of x, y, z, in that order.
Value vec(Vec3 v) {
    Value a = Value::array();
    a.add(Value::of(v.x));
    a.add(Value::of(v.y));
    a.add(Value::of(v.z));
    return a;
}

// A two-element array, used for film sizes, pixel positions and blur ranges.
Value pair(double a, double b) {
    Value v = Value::array();
    v.add(Value::of(a));
    v.add(Value::of(b));
    return v;
}

Value strings(const std::vector<std::string>& list) {
    Value a = Value::array();
    for (const auto& s : list) a.add(Value::of(s));
    return a;
}

// A finite number, or null.
Value maybe(double v) { return std::isfinite(v) ? Value::of(v) : Value::null(); }

// Each infinite figure is null, with its "_is_infinite" flag set true. A NaN also becomes null but
// leaves the flag false, so a reader can tell "infinitely far" from "not computed". An empty
// limits note becomes null rather than "".
Value depth_of_field(const DepthOfField& o) {
    Value d = Value::object();
    d.set("near_m", maybe(o.near_limit));
    d.set("far_m", maybe(o.far_limit));
    d.set("far_is_infinite", Value::of(std::isinf(o.far_limit)));
    d.set("hyperfocal_m", maybe(o.hyperfocal));
    d.set("hyperfocal_is_infinite", Value::of(std::isinf(o.hyperfocal)));
    d.set("total_m", maybe(o.total));
    d.set("total_is_infinite", Value::of(std::isinf(o.total)));
    d.set("limits_note", o.limits_note.empty() ? Value::null() : Value::of(o.limits_note));
    return d;
}

// The blur in pixels is the blur in millimetres times pixels per millimetre: 0.03 mm at 100 px/mm
// gives 3 px. Only the NoBlur and Unfocusable kinds carry a note; every other kind has a null
// note.
Value sharpness(const Sharpness& s) {
    const char* note = s.kind == Sharpness::Kind::NoBlur        ? "f-stop 0: no blur, every distance is sharp"
                       : s.kind == Sharpness::Kind::Unfocusable ? "focused at or nearer than the focal length: no point is sharp"
                                                                : nullptr;
    return Value::object({{"circle_of_confusion_mm", Value::of(s.confusion_mm)},
                          {"circle_of_confusion_px", Value::of(s.confusion_mm * s.pixels_per_mm)},
                          {"note", note ? Value::of(note) : Value::null()}});
}

// Unseen objects report in_view false and null distances. Unknown ones have distances but null
// sharpness and blur. The three known zones give the words "all", "part" and "none", and any other
// zone leaves "sharp" null.
Value object_focus(const ObjectFocus& o) {
    const bool seen = o.zone != ObjectFocus::Zone::Unseen;
    const bool known = seen && o.zone != ObjectFocus::Zone::Unknown;
    const char* sharp = o.zone == ObjectFocus::Zone::Sharp    ? "all"
                        : o.zone == ObjectFocus::Zone::Partly  ? "part"
                        : o.zone == ObjectFocus::Zone::Blurred ? "none"
                                                               : nullptr;
    return Value::object({{"name", Value::of(o.name)},
                          {"in_view", Value::of(seen)},
                          {"nearest_m", seen ? Value::of(o.nearest_m) : Value::null()},
                          {"farthest_m", seen ? Value::of(o.farthest_m) : Value::null()},
                          {"sharp", sharp ? Value::of(sharp) : Value::null()},
                          {"blur_mm", known ? pair(o.blur_min_mm, o.blur_max_mm) : Value::null()},
                          {"blur_px", known ? pair(o.blur_min_px, o.blur_max_px) : Value::null()}});
}

// What a step and a frame both say: the marks drawn, the depth of field, each object's figures.
template <typename Record>
void set_figures(Value& v, const Record& r) {
    v.set("marks_m", Value::object({{"focus", maybe(r.marks.focus)}, {"near", maybe(r.marks.near_limit)},
                                    {"far", maybe(r.marks.far_limit)}}));
    v.set("depth_of_field", depth_of_field(r.optics));
    v.set("depth_of_field_on", Value::of(r.depth_of_field_on));
    v.set("sharpness", sharpness(r.sharpness));
    Value objects = Value::array();
    for (const ObjectFocus& o : r.objects) objects.add(object_focus(o));
    v.set("objects", objects);
}

// Only numbered click and drag steps name a viewport and pixel; step 0 is written as "initial"
// whatever its kind. "alternate" is forced false when there is no pointer, so a stale flag on
// another step kind never shows.
Value step(const StepRecord& rec, const std::vector<std::string>& pictures) {
    const Step& s = rec.step;
    const bool pointer = rec.number > 0 && (s.kind == Step::Kind::Click || s.kind == Step::Kind::Drag);
    Value v = Value::object();
    v.set("number", Value::of(rec.number));
    v.set("kind", Value::of(rec.number == 0 ? "initial" : step_name(s.kind)));
    v.set("action", Value::of(rec.action));
    if (pointer) {
        v.set("viewport", Value::object({{"name", Value::of(s.viewport)}, {"type", Value::of(rec.viewport_type)}}));
        v.set("pixel", pair(s.px, s.py));
    } else {
        v.set("viewport", Value::null());
        v.set("pixel", Value::null());
    }
    v.set("alternate", Value::of(pointer && s.alternate));
    v.set("delivered", Value::of(rec.delivered));
    if (rec.has_ray) {
        v.set("ray", Value::object({{"origin_m", vec(rec.ray.origin)}, {"direction", vec(rec.ray.direction)}}));
    } else {
        v.set("ray", Value::null());
    }
    // "hit" needs both a ray and a hit on it. A missed ray gives a ray object with a null hit.
    if (rec.has_ray && rec.ray.hit) {
        v.set("hit", Value::object({{"object", Value::of(rec.ray.object)}, {"distance_m", Value::of(rec.ray.distance)},
                                    {"point_m", vec(rec.ray.point)}}));
    } else {
        v.set("hit", Value::null());
    }
    v.set("commands", strings(rec.commands));
    v.set("refused_commands", strings(rec.command_errors));
    Value keys = Value::array();
    for (const KeyWrite& k : rec.keys)
        keys.add(Value::object({{"time_s", Value::of(k.time)}, {"value_m", Value::of(k.value)}, {"created", Value::of(k.created)}}));
    v.set("envelope_keys", keys);
    v.set("messages", strings(rec.messages));
    v.set("instance_updates", Value::of(rec.instance_updates));
    if (rec.has_panel) {
        Value fields = Value::object();
        // The six panel fields are written at single precision, as the panel holds them. A
        // non-finite field becomes null.
        for (size_t i = 0; i < 6; ++i)
            fields.set(kPanelFields[i].name, std::isfinite(rec.fields[i]) ? Value::of_single(rec.fields[i]) : Value::null());
        v.set("panel_fields", fields);
    } else {
        v.set("panel_fields", Value::null());
    }
    v.set("changed_fields", strings(rec.changed));
    v.set("focal_distance_before_m", Value::of(rec.focal_before));
    v.set("focal_distance_after_m", Value::of(rec.focal_after));
    // The shared figures follow the step's own fields, and the picture list comes last.
    set_figures(v, rec);
    v.set("pictures", strings(pictures));
    return v;
}

// A frame of a shot has its number, its time in seconds and the shared figures, but no pointer,
// ray or panel data.
Value frame(const FrameRecord& r) {
    Value v = Value::object();
    v.set("frame", Value::of(r.frame));
    v.set("time_s", Value::of(r.time));
    set_figures(v, r);
    return v;
}

// The document's opening levels, as json::write indents them.
constexpr const char* kStepIndent = "\n    ";
constexpr const char* kFrameIndent = "\n      ";

}  // namespace

// The document is written in pieces, so steps and frames can follow as they happen. The order is
// json_head, then json_step for each step, then either json_end, or json_shot_head followed by
// json_frame for each frame and json_shot_end. Each of the two endings closes the steps array and
// the root.
std::string json_head(const RunInfo& r) {
    Value root = Value::object();
    root.set("schema", Value::of("taverin-host"));
    root.set("schema_version", Value::of(kJsonSchemaVersion));
    root.set("program", Value::object({{"name", Value::of("taverin-host")}, {"version", Value::of(kVersion)}}));
    Value module = Value::object();
    module.set("path", Value::of(r.module_path));
    module.set("server", Value::of(r.server_name));
    module.set("class", Value::of(r.class_name));
    module.set("activation", Value::of(r.activation));
    root.set("module", module);
    root.set("services", strings(r.services));

    // r.scene must point to a scene; it is read without a check.
    const Scene& s0 = *r.scene;
    Value scene = Value::object();
    scene.set("source", Value::of(r.scene_name));
    scene.set("time_s", Value::of(r.time_at_start));
    Value objects = Value::array();
    for (const Object& o : s0.objects) {
        Value ob = Value::object();
        ob.set("name", Value::of(o.name));
        ob.set("type", Value::of(o.kind == Object::Kind::Sphere ? "sphere"
                                 : o.kind == Object::Kind::Box  ? "box"
                                 : o.kind == Object::Kind::Mesh ? "mesh"
                                                                : "null"));
        // Only meshes carry a triangle count; spheres, boxes and nulls do not.
        if (o.kind == Object::Kind::Mesh) ob.set("triangles", Value::of(o.triangles.size()));
        objects.add(ob);
    }
    scene.set("objects", objects);
    Value viewports = Value::array();
    for (const Viewport& vp : s0.viewports)
        viewports.add(Value::object({{"name", Value::of(vp.name)}, {"type", Value::of(vp.type)},
                                     {"width", Value::of(vp.width)}, {"height", Value::of(vp.height)}}));
    scene.set("viewports", viewports);
    root.set("scene", scene);

    const Camera& c = r.camera_at_start;
    Value cam = Value::object();
    cam.set("position_m", vec(c.position));
    // Angles are stored in radians and multiplied by 180/π: a heading of 0.5 rad becomes about
    // 28.65 degrees.
    cam.set("rotation_deg", vec({c.heading * 57.29577951308232, c.pitch * 57.29577951308232, c.bank * 57.29577951308232}));
    // Film size is stored in metres and written in millimetres: 0.036 m becomes 36.
    cam.set("film_size_mm", pair(c.film_width * 1000, c.film_height * 1000));
    cam.set("focal_length_mm", Value::of(c.focal_length));
    cam.set("f_stop", Value::of(c.f_stop));
    // The focal distance is the one in effect at the starting time, which may come from the focal
    // envelope.
    cam.set("focal_distance_m", Value::of(c.focal_distance_at(r.time_at_start)));
    cam.set("depth_of_field", Value::of((c.flags & kCameraDofFlag) != 0));
    cam.set("focal_envelope", Value::of(c.focal_envelope() != nullptr));
    root.set("camera", cam);
    const Viewport view = camera_viewport(s0);
    root.set("camera_view", Value::object({{"viewport", Value::of(view.name)}, {"width", Value::of(view.width)},
                                           {"height", Value::of(view.height)}}));

    // The object without its closing "\n}", continued by the steps.
    std::string text = json::write(root);
    text.resize(text.size() - 2);
    // The array opened here stays open until json_end or json_shot_head closes it with "\n  ]".
    return text + ",\n  \"steps\": [";
}

std::string json_step(const StepRecord& rec, const std::vector<std::string>& pictures, bool first) {
    // Every step but the first starts with a comma, so the array has no trailing comma and no
    // empty first element.
    return (first ? "" : ",") + std::string(kStepIndent) + json::write(step(rec, pictures), 2, 2);
}

std::string json_end(const RunInfo& r) {
    // Closes the steps for a run without a shot: "shot" is null, and the report is quoted text or
    // null when empty.
    return "\n  ],\n  \"shot\": null,\n  \"report\": " + (r.report.empty() ? std::string("null") : json::quote(r.report)) +
           "\n}\n";
}

std::string json_shot_head(const FrameRange& f) {
    // The frame numbers are integers; the rate goes through json::number_text so it is formatted
    // like the other numbers. The frames array opened here is closed by json_shot_end.
    return "\n  ],\n  \"shot\": {\n    \"first_frame\": " + std::to_string(f.first) + ",\n    \"last_frame\": " +
           std::to_string(f.last) + ",\n    \"frames_per_second\": " + json::number_text(f.per_second) + ",\n    \"frames\": [";
}

std::string json_frame(const FrameRecord& rec, bool first) {
    return (first ? "" : ",") + std::string(kFrameIndent) + json::write(frame(rec), 2, 3);
}

std::string json_shot_end(const RunInfo& r, const std::vector<SoftObject>& objects, const std::string& chart) {
    Value list = Value::array();
    for (const SoftObject& o : objects) {
        Value soft = Value::array();
        // A worst blur of 0 or less is written as null.
        for (const SoftStretch& st : o.soft)
            soft.add(Value::object({{"from_frame", Value::of(st.from)}, {"to_frame", Value::of(st.to)},
                                    {"worst_blur_px", st.worst_px > 0 ? Value::of(st.worst_px) : Value::null()},
                                    {"no_sharp_image", Value::of(st.no_image)}}));
        list.add(Value::object({{"name", Value::of(o.name)}, {"in_view", Value::of(o.seen)}, {"soft", soft},
                                {"words", Value::of(soft_words(o))}}));
    }
    // Closes the frames array, adds the per-object summary and the chart (null when empty), then
    // closes "shot", adds the report and closes the root.
    return "\n    ],\n    \"objects\": " + json::write(list, 2, 2) + ",\n    \"chart\": " +
           (chart.empty() ? std::string("null") : json::quote(chart)) + "\n  },\n  \"report\": " +
           (r.report.empty() ? std::string("null") : json::quote(r.report)) + "\n}\n";
}

// A separate, whole document with its own schema, not part of the streamed one. It carries the
// exit status and the message.
std::string json_error(int status, const std::string& message) {
    Value e = Value::object();
    e.set("schema", Value::of("taverin-host-error"));
    e.set("schema_version", Value::of(kJsonSchemaVersion));
    e.set("exit_status", Value::of(status));
    e.set("message", Value::of(message));
    return json::write(e, 0);
}

}  // namespace host
