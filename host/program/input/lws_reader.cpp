#include "host/program/input/lws_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "host/program/input/lws_items.h"
#include "host/program/input/lwo_reader.h"
#include "host/program/input/scene_names.h"
#include "host/program/limits.h"
#include "host/program/text/format.h"

namespace host {

namespace {

const Quantity kFocalLength{kMinFocalLength, kMaxFocalLength, "mm"};
const Quantity kFilmWidth{kMinFilm, kMaxFilm, "m"};

// Indexed by an LwsRef's type, 1 to 3; entry 0 is never used in messages because resolve refuses
// type 0 first.
const char* const kTypeWords[4] = {"", "object", "light", "camera"};

// The path of an object file as the program opens it. "disk:path" is absolute: on Windows the
// disk is the drive; elsewhere the disk is the whole file system, so the path is from "/".
std::string object_path(const std::string& base_dir, const std::string& written) {
    // A drive-like prefix counts only when the colon comes before every slash: "C:Objects/box.lwo"
    // gives "C:/Objects/box.lwo" on Windows and "/Objects/box.lwo" elsewhere, while "dir/a:b.lwo"
    // stays relative. With no slash at all, find_first_of gives npos, so "C:box.lwo" is absolute
    // too.
    const size_t colon = written.find(':');
    const bool disk = colon != std::string::npos && colon > 0 && written.find_first_of("/\\") > colon;
    if (disk) {
        std::string rest = written.substr(colon + 1);
        // Leading separators after the colon are dropped so that exactly one "/" follows the disk.
        rest.erase(0, rest.find_first_not_of("/\\"));
#if defined(_WIN32)
        return written.substr(0, colon) + ":/" + rest;
#else
        return "/" + rest;
#endif
    }
    // Joined with "/", which every system takes: a message names the same path on each.
    if (std::filesystem::path(written).is_absolute() || base_dir.empty()) return written;
    // Reached only with a non-empty base_dir, so back() is valid; a trailing separator is not
    // doubled.
    const char last = base_dir.back();
    return base_dir + (last == '/' || last == '\\' ? "" : "/") + written;
}

// An object's name before names are made unique: its file's name, and the layer when it is
// not the first; a null object's own name.
std::string base_name(const LwsItem& item) {
    if (item.load == LwsItem::Load::Null) return item.name.empty() ? "Null" : item.name;
    // The name is what follows the last "/", "\" or ":": "Objects\Tree.lwo" loaded as layer 2
    // gives "Tree.lwo layer 2".
    const size_t slash = item.path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? item.path : item.path.substr(slash + 1);
    // A path that ends in a separator would leave nothing, so the whole path is used instead.
    if (name.empty()) name = item.path;
    if (item.load == LwsItem::Load::Layer && item.layer != 1) name += " layer " + std::to_string(item.layer);
    return name;
}

class Builder {
public:
    Builder(const LwsFile& f, const std::string& base_dir, const Progress* progress, const LwsLimits& limits)
        : f_(f), base_dir_(base_dir), progress_(progress), limits_(limits) {}

    Scene build() {
        const std::vector<size_t>& cameras = f_.of_type[3];
        if (cameras.empty()) lws_refuse(1, "the scene has no camera (no AddCamera line)");
        if (f_.render_camera >= cameras.size())
            lws_refuse(f_.render_camera_line, "CurrentCamera " + std::to_string(f_.render_camera) + " names no camera: the scene has " +
                                                  std::to_string(cameras.size()) + " (0 to " + std::to_string(cameras.size() - 1) + ")");
        // camera_ must be set before camera() and resolve run, since both read it.
        camera_ = cameras[f_.render_camera];
        const std::vector<size_t>& objects = f_.of_type[1];
        // The file's objects are pushed first, in of_type[1] order, so object number N in the file
        // is s_.objects[N]; resolve relies on this.
        for (size_t i = 0; i < objects.size(); ++i) {
            if (progress_) (*progress_)("reading object files", static_cast<double>(i) / static_cast<double>(objects.size()));
            add_object(objects[i]);
        }
        camera();
        // Stand-ins for lights and cameras join the objects as items name them.
        s_.camera.motion.parent = resolve(f_.items[camera_].parent, camera_, "ParentItem");
        s_.camera.motion.target = resolve(f_.items[camera_].target, camera_, "TargetItem");
        for (size_t i = 0; i < s_.objects.size(); ++i) {
            const LwsItem& item = f_.items[source_[i]];
            const int parent = resolve(item.parent, source_[i], "ParentItem");
            const int target = resolve(item.target, source_[i], "TargetItem");
            s_.objects[i].motion.parent = parent, s_.objects[i].motion.target = target;
        }
        const int loop = s_.parent_loop();
        // parent_loop gives -2 for no loop; any other negative value is taken as the camera, and
        // otherwise it is the index of an object on the loop.
        if (loop != -2) {
            const size_t item = loop < 0 ? camera_ : source_[static_cast<size_t>(loop)];
            const LwsRef& r = f_.items[item].parent;
            lws_refuse(r.line, named(item) + ": ParentItem " + r.text + ": the item is among its own parents");
        }
        make_names_unique(s_.objects);
        frames();
        s_.viewports.push_back({"Camera View", kViewCamera, view_width_, view_height_});
        s_.viewports.push_back({"Top", kViewTop, 640, 480});
        // Called only after frames() has set the time.
        s_.set_time(s_.time);
        return std::move(s_);
    }

private:
    // An item as a message names it: its name, or what it is.
    std::string named(size_t item) const {
        const LwsItem& i = f_.items[item];
        if (i.type == LwsItem::Type::Object) return lws_quoted(base_name(i));
        const char* word = i.type == LwsItem::Type::Light ? "light" : "camera";
        return "the " + std::string(word) + " " + lws_quoted(i.name.empty() ? (i.type == LwsItem::Type::Light ? "Light" : "Camera") : i.name);
    }

    // The object an item number names (a light or camera's stand-in), or -1 for none given.
    int resolve(const LwsRef& r, size_t owner, const char* keyword) {
        if (r.line == 0) return -1;
        const std::string head = named(owner) + ": " + keyword + " " + r.text;
        if (r.type == 4) lws_refuse(r.line, head + " is a bone; bones are not read, so what moves with one cannot be placed");
        if (r.type < 1 || r.type > 3)
            lws_refuse(r.line, head + " names no item: its first digit is the item's type (1 object, 2 light, 3 camera, 4 bone)");
        const std::vector<size_t>& list = f_.of_type[r.type];
        if (r.index >= list.size()) {
            const std::string kind = kTypeWords[r.type];
            lws_refuse(r.line, head + " names no item: the scene has " +
                                   (list.empty() ? "no " + kind + "s"
                                                 : std::to_string(list.size()) + " " + kind + (list.size() > 1 ? "s" : "")));
        }
        // Valid because objects occupy the first positions in s_.objects, in file order.
        if (r.type == 1) return static_cast<int>(r.index);
        const size_t item = list[r.index];
        const auto [it, added] = stand_ins_.emplace(item, static_cast<int>(s_.objects.size()));
        if (added) {
            // It moves as the item does; what it follows is resolved in its turn.
            const LwsItem& i = f_.items[item];
            Object o;
            o.kind = Object::Kind::Null;
            o.name = i.name.empty() ? (i.type == LwsItem::Type::Light ? "Light" : "Camera") : i.name;
            o.motion = i.motion;
            o.pivot = i.pivot;
            s_.objects.push_back(std::move(o));
            source_.push_back(item);
        }
        return it->second;
    }

    const Object& load(const LwsItem& item, const std::string& path) {
        // Path and layer joined by a newline; a whole-object load uses layer 0, so two layers of
        // one file are two entries.
        const std::string key = path + '\n' + std::to_string(item.load == LwsItem::Load::Layer ? item.layer : 0);
        // References into an unordered_map stay valid as it grows, so callers may hold the
        // returned Object while later loads add entries.
        if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
        const std::string head = (item.load == LwsItem::Load::Layer ? "LoadObjectLayer " : "LoadObject ") + lws_quoted(item.path) + ": ";
        // The parsed file is cached apart from the meshes, so loading a second layer does not read
        // the file again.
        auto file = files_.find(path);
        if (file == files_.end()) {
            LwoObject lwo;
            std::string error;
            if (!read_lwo(path, lwo, error)) lws_refuse(item.line, head + error);
            file = files_.emplace(path, std::move(lwo)).first;
        }
        Object o;
        o.kind = Object::Kind::Mesh;
        o.file = path;
        if (item.load == LwsItem::Load::Layer) {
            std::string error;
            const LwoLayer* layer = find_layer(file->second, item.layer, path, error);
            if (!layer) lws_refuse(item.line, head + error);
            o.triangles = layer_triangles(*layer);
            o.pivot = layer->pivot;
        } else {
            o.triangles = object_triangles(file->second);
        }
        if (o.triangles.empty()) {
            o.kind = Object::Kind::Null;  // no surface: it can still be a parent or a target
        } else {
            if (progress_) (*progress_)("building the mesh hierarchy", 0.0);
            o.build_acceleration();
        }
        return loaded_.emplace(key, std::move(o)).first->second;
    }

    void add_object(size_t index) {
        const LwsItem& item = f_.items[index];
        Object o;
        o.kind = Object::Kind::Null;
        if (item.load != LwsItem::Load::Null) {
            // add_object copies the cached mesh; it does not share the cache entry.
            const Object& shape = load(item, object_path(base_dir_, item.path));
            o = shape;  // its triangles, and the hierarchy shared with every other load of them
            // Counted for every load, so one file loaded twice counts its triangles twice against
            // the limit.
            triangles_ += o.triangles.size();
            if (triangles_ > limits_.triangles)
                lws_refuse(item.line, "the objects loaded so far hold more than " + std::to_string(limits_.triangles) +
                                          " triangles in all (the most a scene may hold)");
        }
        o.name = base_name(item);
        o.motion = item.motion;
        // Without a PivotPosition line, the pivot loaded with the layer (or the default) is kept.
        if (item.pivot_line) o.pivot = item.pivot;
        // Scaled and moved as the scene places it at rest, it stays within the scene's extent.
        Vec3 lo, hi;
        o.own_bounds(lo, hi);
        // reach is the largest absolute coordinate of the object's own bounds.
        const double reach = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x), std::fabs(hi.y), std::fabs(hi.z)});
        const std::array<double, 9>& b = o.motion.base;
        // base[6..8] are the scales and base[0..2] the position. Example: reach 10, largest scale
        // 2 and largest position 5 give 25, checked against kMaxCoordinate.
        if (reach * std::max({b[6], b[7], b[8]}) + std::max({std::fabs(b[0]), std::fabs(b[1]), std::fabs(b[2])}) > kMaxCoordinate)
            lws_refuse(item.line, named(index) + ": scaled and moved, the object reaches beyond the scene's extent (1e9 m from the origin)");
        s_.objects.push_back(std::move(o));
        source_.push_back(index);
    }

    void camera() {
        const LwsItem& item = f_.items[camera_];
        const LwsCamera& c = *item.camera;
        Camera& cam = s_.camera;
        if (!item.name.empty()) cam.name = item.name;
        if (item.pivot.x != 0 || item.pivot.y != 0 || item.pivot.z != 0)
            lws_refuse(item.pivot_line, "PivotPosition: the render camera turns about its own origin here; a pivot elsewhere is not read");
        cam.motion = item.motion;
        // Scale is fixed at 1 and any scale envelope dropped, whatever the file gave.
        cam.motion.base[6] = cam.motion.base[7] = cam.motion.base[8] = 1;
        for (size_t i = 6; i < 9; ++i) cam.motion.channels[i].envelope.reset();  // a camera does not scale
        // The film and the frame.
        const int width = c.width ? c.width : f_.frame_width, height = c.width ? c.height : f_.frame_height;
        const double h = c.aperture_height, a = c.pixel_aspect;
        const size_t film_line = c.film_line ? c.film_line : item.line;
        cam.film_height = h;
        // Example: H 0.015, frame 640 by 480, pixel aspect 1 gives a film width of 0.02 m.
        cam.film_width = lws_checked(h * width / height * a, kFilmWidth, film_line,
                                     "the film width (ApertureHeight x frame width / frame height x PixelAspect)");
        // Example: a 720 frame with pixel aspect 0.9 shows 648 square pixels; the result is never
        // below 1.
        const double shown = std::max(1.0, std::round(width * a));
        if (shown > kMaxViewport)
            lws_refuse(film_line, "the camera view, the frame in square pixels (frame width x PixelAspect), would be " +
                                      plain(shown) + " pixels wide; at most " + std::to_string(kMaxViewport));
        view_width_ = static_cast<int32_t>(shown), view_height_ = height;
        // The lens: the zoom factor's focal length is 1000 x Z x H / 2 mm (the vertical half-angle of
        // view is atan(1 / Z)).
        const double k = 1000 * h / 2;
        const std::string zoom = "the focal length from ZoomFactor (1000 x ZoomFactor x ApertureHeight / 2)";
        if (c.zoom.env.envelope) {
            auto env = std::make_unique<Envelope>(*c.zoom.env.envelope);
            scale_values(*env, k);
            // Each scaled key is checked against the line it was written on.
            for (size_t i = 0; i < env->keys.size(); ++i) lws_checked(env->keys[i]->value, kFocalLength, c.zoom.env.key_lines[i], zoom);
            cam.focal_length_channel.envelope = std::move(env);
        } else {
            // When ZoomFactor was not given, an error names the camera's own line.
            cam.focal_length = lws_checked(c.zoom.value * k, kFocalLength, c.zoom.line ? c.zoom.line : item.line, zoom);
        }
        cam.channels.clear();
        // The channels are rebuilt, asking for a focal-distance channel only when there is an
        // envelope; only then is focal_envelope() written.
        cam.add_standard_channels(c.focal_distance.env.envelope != nullptr);
        if (c.focal_distance.env.envelope) *cam.focal_envelope() = *c.focal_distance.env.envelope;
        else cam.focal_distance = c.focal_distance.value;
        if (c.f_stop.env.envelope) cam.f_stop_channel.envelope = std::make_unique<Envelope>(*c.f_stop.env.envelope);
        else cam.f_stop = c.f_stop.value;
        cam.flags = c.depth_of_field ? kCameraDofFlag : 0u;
    }

    void frames() {
        FrameRange& r = s_.frames;
        r.first = f_.first;
        r.per_second = f_.per_second;
        // Without LastFrame, the shot is 60 frames from the first one, capped at kMaxFrame: first
        // frame 1 gives last frame 60.
        r.last = f_.last_line ? f_.last : static_cast<int>(std::min<int64_t>(int64_t{f_.first} + 59, kMaxFrame));
        if (r.last < r.first)
            lws_refuse(f_.last_line, "LastFrame: must not be before the first frame (" + std::to_string(r.first) + ")");
        // last - first is one less than the frame count, so this refuses more than kMaxFrames
        // frames.
        if (int64_t{r.last} - r.first >= kMaxFrames)
            lws_refuse(f_.last_line, "LastFrame: a shot of at most " + std::to_string(kMaxFrames) + " frames");
        // The time is in seconds: CurrentFrame 30 at 30 per second is 1.0.
        s_.time = (f_.current_line ? f_.current : f_.first) / r.per_second;
    }

    const LwsFile& f_;
    const std::string& base_dir_;
    const Progress* progress_;
    const LwsLimits& limits_;
    Scene s_;
    size_t camera_ = 0;                      // the render camera's item
    std::vector<size_t> source_;             // each object's item
    std::unordered_map<size_t, int> stand_ins_;  // a light's or camera's item: its stand-in object
    std::unordered_map<std::string, LwoObject> files_;  // by path
    // load returns references into this map, which add_object copies.
    std::unordered_map<std::string, Object> loaded_;    // by path and layer
    size_t triangles_ = 0;
    // Kept at 640 by 480 until camera() sets them from the render camera's frame.
    int32_t view_width_ = 640, view_height_ = 480;
};

}  // namespace

bool is_lws(const std::string& text) {
    const size_t end = text.find_first_of("\r\n");
    // Only trailing blanks are removed, so a line that starts with blanks is not taken as a scene
    // file.
    std::string_view first = std::string_view(text).substr(0, end);
    while (!first.empty() && (first.back() == ' ' || first.back() == '\t')) first.remove_suffix(1);
    return first == "LWSC";
}

bool read_lws(const Source& source, const std::string& base_dir, Scene& scene, std::vector<Step>& session,
              std::string& error, const Progress* progress, const LwsLimits& limits) {
    try {
        const LwsFile file = read_lws_items(source.text, progress);
        // Every refusal from either stage arrives here as LwsError.
        scene = Builder(file, base_dir, progress, limits).build();
    } catch (const LwsError& e) {
        error = one_line(source.name + ":" + std::to_string(e.line) + ": " + e.what);
        return false;
    }
    // Reached only on success; on failure neither scene nor session is touched.
    session.clear();
    return true;
}

}  // namespace host
