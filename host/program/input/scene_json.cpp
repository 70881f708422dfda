/*
 * Reads a JSON scene document into a Scene and the session steps it carries. read_scene parses the
 * source and hands the tree to read_document, which reads the time, camera, objects and viewports
 * in that order, collecting every parent and target name as a Reference. Only once every object is
 * read and named are those names resolved through SceneNames, so an item may name one listed after
 * it. Frames, the scene time and the session come next, the session last because its steps look
 * objects and viewports up by name. A refusal surfaces as a ReadError, which read_scene turns into
 * one message, leaving the caller's scene and session untouched.
 */
#include "host/program/input/scene_json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "host/program/input/envelope_json.h"
#include "host/program/input/obj_reader.h"
#include "host/program/input/scene_names.h"
#include "host/program/input/session_json.h"
#include "host/program/limits.h"

namespace host {

namespace {

// π/180, the factor kAngle applies to turn the file's degrees into the model's radians.
constexpr double kDegToRad = 0.017453292519943295;

// Bounds and units for each kind of number read. Only kAngle converts, and only kFStop accepts 0
// below its lower bound.
const Quantity kPosition{-kMaxCoordinate, kMaxCoordinate, "m"};
const Quantity kAngle{-kMaxAngle, kMaxAngle, "degrees", kDegToRad};
const Quantity kScale{kMinLength, kMaxCoordinate, ""};
const Quantity kFocalDistance{kMinLength, kMaxCoordinate, "m"};
const Quantity kFocalLength{kMinFocalLength, kMaxFocalLength, "mm"};
const Quantity kFStop{kMinFStop, kMaxFStop, "", 1, true};

// Names of parents and targets, resolved once every object is read.
struct Reference {
    int item;  // an object's index, or -1 for the camera
    // True for a "target" key, false for a "parent" key.
    bool target;
    // Points into the parsed document, which lives until read_document returns, so an unknown name
    // can still be refused at its own place.
    const json::Value* value;
    std::string path;
};

// Three numbers, each of which may be an envelope, into motion channels `first` to `first + 2`.
void read_triple(const json::Value& v, const std::string& path, const Quantity& q, const char* what, Motion& m,
                 size_t first) {
    // array_of demands exactly three entries. Entry i fills base and channel first + i, so
    // position uses slots 0-2, rotation 3-5 and scale 6-8.
    const auto& a = array_of(v, path, 3, what);
    for (size_t i = 0; i < 3; ++i)
        animated(a[i], path + "/" + std::to_string(i), q, m.base[first + i], m.channels[first + i]);
}

// An item's motion: where it stands, how it is turned and scaled (each number or envelope), its
// pivot, and the names of its parent and target.
void read_motion(Fields& f, const char* position_key, Motion& m, Vec3* pivot, bool scales, int item,
                 std::vector<Reference>& refs) {
    // Keys the file leaves out keep whatever base values the caller set beforehand.
    m.driven = true;
    if (auto* p = f.take(position_key)) read_triple(*p, f.path(position_key), kPosition, "numbers (metres)", m, 0);
    if (auto* r = f.take("rotation")) read_triple(*r, f.path("rotation"), kAngle, "angles in degrees", m, 3);
    // A caller passing scales false, as the camera does, leaves any "scale" key untaken.
    if (auto* sc = scales ? f.take("scale") : nullptr) {
        // One number (or envelope) for all three axes, or three.
        if (sc->type == json::Value::Type::Array) {
            read_triple(*sc, f.path("scale"), kScale, "numbers", m, 6);
        } else {
            animated(*sc, f.path("scale"), kScale, m.base[6], m.channels[6]);
            // A single value fills slot 6, and its base and channel are copied into slots 7 and 8.
            // The copies are renamed because they would otherwise carry slot 6's name.
            for (size_t i = 7; i < 9; ++i) m.base[i] = m.base[6], m.channels[i] = m.channels[6], m.channels[i].name = i == 7 ? "Scale.Y" : "Scale.Z";
        }
    }
    // Likewise, a null pivot (the camera) leaves any "pivot" key untaken.
    if (auto* p = pivot ? f.take("pivot") : nullptr) *pivot = point(*p, f.path("pivot"));
    for (const char* key : {"parent", "target"})
        if (auto* r = f.take(key)) refs.push_back({item, key[0] == 't', r, f.path(key)});
}

void read_camera(const json::Value& v, Camera& cam, std::vector<Reference>& refs) {
    Fields f(v, "/camera");
    // Rest position from the camera as it stands, no rotation, unit scale. read_motion overwrites
    // only what the file gives.
    cam.motion.base = {cam.position.x, cam.position.y, cam.position.z, 0, 0, 0, 1, 1, 1};
    // No pivot and no scale for the camera, and item -1 marks its references.
    read_motion(f, "position", cam.motion, nullptr, false, -1, refs);
    if (auto* s = f.take("film_size")) {
        const auto& a = array_of(*s, f.path("film_size"), 2, "numbers (metres)");
        cam.film_width = bounded(a[0], f.path("film_size") + "/0", kMinFilm, kMaxFilm, false, "m");
        cam.film_height = bounded(a[1], f.path("film_size") + "/1", kMinFilm, kMaxFilm, false, "m");
    }
    if (auto* l = f.take("focal_length")) animated(*l, f.path("focal_length"), kFocalLength, cam.focal_length, cam.focal_length_channel);
    if (auto* n = f.take("f_stop")) animated(*n, f.path("f_stop"), kFStop, cam.f_stop, cam.f_stop_channel);
    if (auto* b = f.take("depth_of_field")) cam.flags = boolean(*b, f.path("depth_of_field")) ? kCameraDofFlag : 0u;
    const json::Value* distance = f.take("focal_distance");
    const json::Value* env = f.take("focal_envelope");
    // A focal distance given as an object is already an envelope, so a separate focal_envelope
    // alongside it is refused rather than merged.
    const bool animated_distance = distance && distance->type == json::Value::Type::Object;
    if (animated_distance && env)
        refuse(*env, f.path("focal_envelope"), "the focal distance is given as an envelope already");
    // Channels are rebuilt from scratch, with the focal-distance channel only when some envelope
    // will fill it. The channel("FocalDistance") and focal_envelope() dereferences below rely on
    // this running first.
    cam.channels.clear();
    cam.add_standard_channels(env || animated_distance);
    if (animated_distance) animated(*distance, f.path("focal_distance"), kFocalDistance, cam.focal_distance, *cam.channel("FocalDistance"));
    else if (distance) cam.focal_distance = quantity(*distance, f.path("focal_distance"), kFocalDistance);
    if (env) read_keys(*env, f.path("focal_envelope"), kFocalDistance, *cam.focal_envelope());
    f.finish();
}

std::string mesh_path(const std::string& base_dir, const std::string& name) {
    const std::filesystem::path p(name);
    // An absolute name, or no base folder, is used as given. Otherwise it is joined to the folder:
    // "scenes" and "teapot.obj" give "scenes/teapot.obj".
    if (p.is_absolute() || base_dir.empty()) return name;
    return (std::filesystem::path(base_dir) / p).string();
}

void read_object(const json::Value& v, const std::string& path, const std::string& base_dir, Object& o, int index,
                 std::vector<Reference>& refs, const Progress* progress) {
    Fields f(v, path);
    const json::Value& type = f.need("type", "an object");
    // Every object needs a "type"; "name" is optional, and a default is given later in
    // read_document.
    const std::string t = text(type, f.path("type"));
    if (auto* n = f.take("name")) o.name = text(*n, f.path("name"));
    if (t == "sphere") {
        o.kind = Object::Kind::Sphere;
        // Checked present here so a sphere or box without a centre is refused; read_motion then
        // reads it as the position.
        f.need("center", "a sphere");
        read_motion(f, "center", o.motion, &o.pivot, true, index, refs);
        o.radius = bounded(f.need("radius", "a sphere"), f.path("radius"), kMinLength, kMaxCoordinate, false, "m");
    } else if (t == "box") {
        o.kind = Object::Kind::Box;
        f.need("center", "a box");
        read_motion(f, "center", o.motion, &o.pivot, true, index, refs);
        const auto& s = array_of(f.need("size", "a box"), f.path("size"), 3, "numbers (metres)");
        double size[3];
        for (size_t i = 0; i < 3; ++i)
            size[i] = bounded(s[i], f.path("size") + "/" + std::to_string(i), kMinLength, kMaxCoordinate, false, "m");
        // Stored as half extents: a size of {2, 4, 6} gives {1, 2, 3}.
        o.half_size = {size[0] / 2, size[1] / 2, size[2] / 2};
    } else if (t == "mesh") {
        o.kind = Object::Kind::Mesh;
        const json::Value& file = f.need("file", "a mesh");
        const std::string name = text(file, f.path("file"), kMaxPathLength);
        read_motion(f, "position", o.motion, &o.pivot, true, index, refs);
        std::string err;
        // The resolved path is stored in o.file, so the object records the path actually opened.
        o.file = mesh_path(base_dir, name);
        // On failure, read_obj's own message is reported at the "file" value.
        if (!read_obj(o.file, 1.0, {}, o.triangles, err, progress)) refuse(file, f.path("file"), err);
        // Scaled and moved as the scene places it at rest, it stays within the scene's extent.
        double reach = 0;
        // reach is the largest absolute vertex coordinate on any axis. With reach 10 m, a largest
        // rest scale of 3 and a largest rest offset of 5 m, the bound checked is 10 × 3 + 5 = 35
        // m.
        for (const Triangle& tri : o.triangles)
            for (const Vec3& p : tri.v) reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        const std::array<double, 9>& b = o.motion.base;
        if (reach * std::max({b[6], b[7], b[8]}) + std::max({std::fabs(b[0]), std::fabs(b[1]), std::fabs(b[2])}) > kMaxCoordinate)
            refuse(file, f.path("file"), "scaled and moved, the mesh reaches beyond the scene's extent (1e9 m from the origin)");
        // Progress is reported before build_acceleration, the step that runs after the mesh is
        // read.
        if (progress) (*progress)("building the mesh hierarchy", 0.0);
        o.build_acceleration();
    } else if (t == "null") {
        o.kind = Object::Kind::Null;
        read_motion(f, "position", o.motion, &o.pivot, true, index, refs);
    } else {
        // Any other type text is refused at the "type" value, with the four accepted types listed.
        refuse(type, f.path("type"), "unknown object type \"" + t + "\" (sphere, box, mesh or null)");
    }
    f.finish();
}

// The frames of the shot: given, or from 0 at 24 a second to the last key of any channel (two
// seconds at least).
void read_frames(const json::Value* v, Scene& s) {
    // An explicit "frames" block sets the range directly. Keys of any channel play no part on this
    // path.
    if (v) {
        Fields f(*v, "/frames");
        if (auto* p = f.take("per_second"))
            s.frames.per_second = bounded(*p, f.path("per_second"), kMinFrameRate, kMaxFrameRate, false, "frames a second");
        if (auto* a = f.take("first")) s.frames.first = integer(*a, f.path("first"), -kMaxFrame, kMaxFrame);
        if (auto* b = f.take("last")) {
            s.frames.last = integer(*b, f.path("last"), -kMaxFrame, kMaxFrame);
            if (s.frames.last < s.frames.first) refuse(*b, f.path("last"), "must not be before the first frame");
            // The span is computed in 64 bits, so a last near kMaxFrame minus a first near
            // -kMaxFrame cannot overflow int.
            if (static_cast<int64_t>(s.frames.last) - s.frames.first >= kMaxFrames)
                refuse(*b, f.path("last"), "a shot of at most " + std::to_string(kMaxFrames) + " frames");
        } else {
            // Without "last", the range ends 48 frames after the first, whatever the rate.
            s.frames.last = s.frames.first + 48;
        }
        f.finish();
        return;
    }
    // Otherwise the shot lasts at least 2 s, or longer up to the latest key of any keyed channel
    // of the camera or of an object.
    double last = 2;
    auto take = [&](const Channel& c) {
        if (c.keyed()) last = std::max(last, c.envelope->keys.back()->time);
    };
    auto all = [&](const Motion& m) {
        for (const Channel& c : m.channels) take(c);
    };
    all(s.camera.motion);
    take(s.camera.f_stop_channel), take(s.camera.focal_length_channel);
    for (const Channel& c : s.camera.channels) take(c);
    for (const Object& o : s.objects) all(o.motion);
    // At 24 frames a second, a last key at 3.5 s gives frame 84, and 2 s gives 48. The 1e-9 keeps
    // a product a hair above a whole number, such as 48.0000000001, from rounding up to 49. The
    // result is capped at kMaxFrames - 1.
    s.frames.last = static_cast<int>(std::min<double>(std::ceil(last * s.frames.per_second - 1e-9), kMaxFrames - 1));
}

void read_viewport(const json::Value& v, const std::string& path, Viewport& vp) {
    Fields f(v, path);
    if (auto* n = f.take("name")) vp.name = text(*n, f.path("name"));
    if (auto* t = f.take("type")) {
        // A type is either one of four names or a raw number from 0 to 99.
        if (t->type == json::Value::Type::String) {
            const std::string name = t->text;
            if (name == "camera") vp.type = kViewCamera;
            else if (name == "top") vp.type = kViewTop;
            else if (name == "front") vp.type = kViewFront;
            else if (name == "perspective") vp.type = kViewPerspective;
            else refuse(*t, f.path("type"), "unknown viewport type \"" + name + "\" (camera, top, front or perspective)");
        } else {
            vp.type = integer(*t, f.path("type"), 0, 99);
        }
    }
    if (auto* w = f.take("width")) vp.width = integer(*w, f.path("width"), 1, kMaxViewport);
    if (auto* h = f.take("height")) vp.height = integer(*h, f.path("height"), 1, kMaxViewport);
    f.finish();
}

// Points the refusal at the later entry of a repeated name, by its index in both the array value
// and the path.
template <typename T>
void refuse_repeated_names(const std::vector<T>& list, const json::Value& array_value, const std::string& path,
                           const char* what) {
    const int i = first_repeated_name(list);
    if (i >= 0)
        refuse(array_value.items[static_cast<size_t>(i)], path + "/" + std::to_string(i),
               std::string("two ") + what + " named \"" + list[static_cast<size_t>(i)].name + "\"");
}

void read_document(const json::Value& doc, const std::string& base_dir, Scene& s, std::vector<Step>& steps,
                   const Progress* progress) {
    Fields top(doc, "");
    std::vector<Reference> refs;
    if (auto* t = top.take("time")) s.time = bounded(*t, "/time", -kMaxTime, kMaxTime, false, "s");
    if (auto* c = top.take("camera")) {
        read_camera(*c, s.camera, refs);
    } else {
        // With no camera given, the camera has standard channels with no focal-distance channel,
        // and rests at (0, 1, -5) with no rotation and unit scale.
        s.camera.add_standard_channels(false);
        s.camera.motion.driven = true;
        s.camera.motion.base = {0, 1, -5, 0, 0, 0, 1, 1, 1};
    }
    if (auto* objs = top.take("objects")) {
        const auto& list = array(*objs, "/objects", "objects");
        // Whether each raw entry lacked "name", read from the JSON because o.name alone cannot
        // tell a given name from an empty one.
        std::vector<bool> unnamed;
        for (size_t i = 0; i < list.size(); ++i) {
            Object o;
            read_object(list[i], "/objects/" + std::to_string(i), base_dir, o, static_cast<int>(i), refs, progress);
            unnamed.push_back(!list[i].find("name"));
            s.objects.push_back(std::move(o));
        }
        // Defaults are assigned only once all objects are read, so a default never takes a name
        // given later in the list. Names repeated among those given are refused afterwards.
        name_unnamed(s.objects, unnamed, "Object");
        refuse_repeated_names(s.objects, *objs, "/objects", "objects");
    }
    if (auto* vps = top.take("viewports")) {
        const auto& list = array(*vps, "/viewports", "viewports");
        std::vector<bool> unnamed;
        for (size_t i = 0; i < list.size(); ++i) {
            Viewport vp;
            read_viewport(list[i], "/viewports/" + std::to_string(i), vp);
            unnamed.push_back(!list[i].find("name"));
            s.viewports.push_back(vp);
        }
        name_unnamed(s.viewports, unnamed, "Viewport");
        refuse_repeated_names(s.viewports, *vps, "/viewports", "viewports");
    } else {
        // Default viewports are added only when the file has no "viewports" key.
        s.add_default_viewports();
    }
    // Built after objects and viewports are final. The same lookup serves the references below and
    // the session.
    const SceneNames names(s);
    for (const Reference& r : refs) {
        const std::string name = text(*r.value, r.path);
        const int found = names.object(name);
        if (found < 0) refuse(*r.value, r.path, "no object named \"" + name + "\"");
        // Item -1 is the camera; any other value indexes s.objects.
        Motion& m = r.item < 0 ? s.camera.motion : s.objects[static_cast<size_t>(r.item)].motion;
        (r.target ? m.target : m.parent) = found;
    }
    // As read here, -2 means no loop, -1 the camera, and any other value an object index. The
    // refusal lands on that item's "parent" reference.
    const int loop = s.parent_loop();
    if (loop != -2) {
        for (const Reference& r : refs)
            if (r.item == loop && !r.target)
                refuse(*r.value, r.path, "\"" + (loop < 0 ? s.camera.name : s.objects[static_cast<size_t>(loop)].name) +
                                             "\" is among its own parents");
    }
    // read_frames must come after every channel is read, since the default length comes from their
    // keys; set_time comes after the frames are known.
    read_frames(top.take("frames"), s);
    s.set_time(s.time);
    // The session last: its steps name objects and viewports.
    if (auto* ses = top.take("session")) read_steps(*ses, "/session", s, names, steps);
    top.finish();
}

}  // namespace

// Works on a local Scene and step list and moves them into the outputs only after the whole
// document reads.
bool read_scene(const Source& source, const std::string& base_dir, Scene& scene, std::vector<Step>& session,
                std::string& error, const Progress* progress) {
    json::Value doc;
    if (!parse_source(source, doc, error)) return false;
    Scene s;
    std::vector<Step> steps;
    try {
        read_document(doc, base_dir, s, steps, progress);
    } catch (const ReadError& e) {
        error = message(source, e);
        return false;
    }
    scene = std::move(s);
    session = std::move(steps);
    return true;
}

}  // namespace host
