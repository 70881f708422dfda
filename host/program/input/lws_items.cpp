/*
 * Reads a scene file's text line by line into an LwsFile: its version, the scene-wide settings,
 * and a list of items with their channels, pivots, references and camera settings. Reader::read
 * checks the LWSC header and the version, then passes each remaining line to line(). line() skips
 * blocks and plug-in data, starts a new item at each load or add keyword, and otherwise applies
 * the line to the most recent item. The in_motion_ flag, set by a motion line, lets the Channel
 * lines right after it be read as that item's channels. Every value is checked where it is read,
 * and a faulty one is refused through lws_refuse.
 */
#include "host/program/input/lws_items.h"

#include "host/program/limits.h"
#include "host/program/text/format.h"

namespace host {

namespace {

// Bounds for the channel kinds: position in metres, turns in radians, and scale with no unit from
// kMinLength upwards.
const Quantity kPosition{-kMaxCoordinate, kMaxCoordinate, "m"};
const Quantity kTurn{-Motion::kMaxTurn, Motion::kMaxTurn, "radians"};
const Quantity kScale{kMinLength, kMaxCoordinate, ""};
const Quantity kFocalDistance{kMinLength, kMaxCoordinate, "m"};
const Quantity kFStop{kMinFStop, kMaxFStop, "", 1, true};
const Quantity kFilmHeight{kMinFilm, kMaxFilm, "m"};
const Quantity kPixelAspect{kMinPixelAspect, kMaxPixelAspect, ""};

// Channels 0–2 are position, 3–5 are turns and 6–8 are scale, so channel 7 is checked as a scale.
const Quantity& channel_quantity(size_t i) { return i < 3 ? kPosition : i < 6 ? kTurn : kScale; }

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An item number is exactly eight hexadecimal digits in either case, with no prefix.
bool item_number(std::string_view w) {
    if (w.size() != 8) return false;
    for (const char c : w)
        if (!hex_digit(c)) return false;
    return true;
}

// Text that is too long is refused, not cut.
std::string text_of(std::string_view s, size_t max, size_t line, const char* what) {
    if (s.size() > max) lws_refuse(line, std::string(what) + ": longer than " + std::to_string(max) + " characters");
    return std::string(s);
}

class Reader {
public:
    Reader(std::string_view text, const Progress* progress) : lines_(text), progress_(progress) {}

    LwsFile read() {
        LwsLine l;
        if (!lines_.next(l) || l.number != 1 || l.keyword != "LWSC" || !l.rest.empty())
            lws_refuse(1, "not a scene file of the host application: its first line is not LWSC");
        if (!lines_.next(l)) lws_refuse(1, "the scene format's version is missing after LWSC");
        // The version stands alone as the line's keyword, so a line is built around it for
        // LwsWords to read it as an integer.
        LwsLine version{l.number, "", l.keyword};
        // The wide range lets a version outside 3 to 5 get the more specific message below.
        const int64_t v = LwsWords(version).integer("the scene format's version", 1, 1000000);
        if (v < 3 || v > 5)
            lws_refuse(l.number, "version " + std::to_string(v) + " of the scene format is not read (" +
                                     (v < 3 ? "it was written before about 2000; " : "") + "versions 3, 4 and 5 are)");
        file_.version = static_cast<int>(v);
        for (size_t n = 0; lines_.next(l); ++n) {
            // Progress is reported every 65536 lines, starting with the first.
            if (progress_ && n % 65536 == 0) (*progress_)("reading the scene", lines_.fraction());
            line(l);
        }
        return std::move(file_);
    }

private:
    LwsItem* current() { return file_.items.empty() ? nullptr : &file_.items.back(); }

    void line(const LwsLine& l) {
        const std::string_view k = l.keyword;
        // in_motion_ lasts for one line: it is cleared here and set again only by a motion keyword
        // or a Channel, so each channel must directly follow the motion line or another channel.
        const bool motion = in_motion_;
        in_motion_ = false;
        // Any block at this level is skipped, including envelope blocks not claimed by a Channel
        // or an "(envelope)" setting.
        if (opens_block(l)) return lines_.skip_block(l);
        if (closes_block(l)) lws_refuse(l.number, "a \"}\" that closes no block");
        if (k == "Plugin") return lines_.skip_plugin(l);
        if (k == "EndPlugin") lws_refuse(l.number, "an EndPlugin that ends no plug-in data");
        // Each of these keywords starts a new item, and the item lines that follow apply to it.
        if (k == "LoadObjectLayer" || k == "LoadObject" || k == "AddNullObject") return add_object(l);
        if (k == "AddLight" || k == "AddCamera") {
            add(l, k == "AddLight" ? LwsItem::Type::Light : LwsItem::Type::Camera);
            return;
        }
        // Scene settings are matched before the item check, so they take effect wherever they
        // stand, even among an item's lines.
        if (scene_setting(l)) return;
        LwsItem* item = current();
        if (!item) return;  // settings before the first item are the scene's
        // NumChannels keeps motion on only when it directly follows a motion line or a channel.
        if (k == "ObjectMotion" || k == "LightMotion" || k == "CameraMotion" || (motion && k == "NumChannels")) {
            in_motion_ = true;
        } else if (k == "Channel" && motion) {
            channel(l, *item);
            in_motion_ = true;
        } else if (k == "PivotPosition") {
            LwsWords w(l);
            double p[3];
            for (double& x : p) x = lws_checked(w.number("PivotPosition"), kPosition, l.number, "PivotPosition");
            item->pivot = {p[0], p[1], p[2]};
            item->pivot_line = l.number;
        } else if (k == "ParentItem" || k == "TargetItem") {
            reference(l, k == "ParentItem" ? item->parent : item->target);
        } else if (k == "LightName" && item->type == LwsItem::Type::Light) {
            item->name = text_of(l.rest, kMaxNameLength, l.number, "LightName");
        } else if (item->camera) {
            camera_setting(l, *item);
        }
    }

    // The scene's own settings, wherever they stand.
    bool scene_setting(const LwsLine& l) {
        const std::string_view k = l.keyword;
        LwsWords w(l);
        if (k == "FirstFrame") file_.first = static_cast<int>(w.integer("FirstFrame", -kMaxFrame, kMaxFrame));
        else if (k == "LastFrame") file_.last = static_cast<int>(w.integer("LastFrame", -kMaxFrame, kMaxFrame)), file_.last_line = l.number;
        else if (k == "FrameStep") w.integer("FrameStep", 1, kMaxFrames);  // read, not used: every frame is played
        else if (k == "FramesPerSecond") file_.per_second = lws_checked(w.number("FramesPerSecond"), {kMinFrameRate, kMaxFrameRate, "frames a second"}, l.number, "FramesPerSecond");
        else if (k == "CurrentFrame") file_.current = static_cast<int>(w.integer("CurrentFrame", -kMaxFrame, kMaxFrame)), file_.current_line = l.number;
        else if (k == "CurrentCamera") file_.render_camera = static_cast<uint32_t>(w.integer("CurrentCamera", 0, 0xFFFFFFF)), file_.render_camera_line = l.number;
        else if (k == "FrameSize" && (file_.version == 3 || !current() || !current()->camera)) frame_size(l, file_.frame_width, file_.frame_height);
        else return false;
        return true;
    }

    void frame_size(const LwsLine& l, int& width, int& height) {
        LwsWords w(l);
        width = static_cast<int>(w.integer("FrameSize", 1, kMaxViewport));
        height = static_cast<int>(w.integer("FrameSize", 1, kMaxViewport));
    }

    LwsItem& add(const LwsLine& l, LwsItem::Type type) {
        const auto t = static_cast<uint32_t>(type);
        // The bound matches the 28 bits an item number keeps for its index.
        if (file_.of_type[t].size() > 0xFFFFFFF)
            lws_refuse(l.number, "more items of one kind than item numbers can tell apart (268435456)");
        // of_type records each item's position in items, by type, in the order the items were
        // added.
        file_.of_type[t].push_back(file_.items.size());
        LwsItem& item = file_.items.emplace_back();
        item.type = type;
        item.line = l.number;
        item.motion.driven = true;
        if (type == LwsItem::Type::Camera) item.camera = std::make_unique<LwsCamera>();
        return item;
    }

    // "LoadObjectLayer LAYER [ID] PATH", "LoadObject [ID] PATH", "AddNullObject [ID] NAME": an ID
    // is eight hexadecimal digits with more of the line after it.
    void add_object(const LwsLine& l) {
        LwsItem& item = add(l, LwsItem::Type::Object);
        LwsWords w(l);
        const std::string keyword(l.keyword);
        if (l.keyword == "LoadObjectLayer") {
            item.load = LwsItem::Load::Layer;
            // Scene layer numbers start at 1; find_layer maps them to file numbers.
            item.layer = static_cast<uint32_t>(w.integer("LoadObjectLayer: its layer", 1, 65536));
        } else {
            item.load = l.keyword == "LoadObject" ? LwsItem::Load::Whole : LwsItem::Load::Null;
        }
        // A first word of eight hexadecimal digits is taken as an ID only when more follows it.
        // "LoadObject 10000000 a.lwo" skips the ID, while "LoadObject 10000000" keeps those digits
        // as the path.
        LwsWords probe = w;
        if (item_number(probe.next()) && !probe.done()) w = probe;
        if (item.load == LwsItem::Load::Null) {
            item.name = text_of(w.remainder(), kMaxNameLength, l.number, "AddNullObject: its name");
            return;
        }
        item.path = text_of(w.remainder(), kMaxPathLength, l.number, (keyword + ": its path").c_str());
        // An empty path is refused, while a null object's empty name is allowed.
        if (item.path.empty()) lws_refuse(l.number, keyword + ": the object file's path is missing");
    }

    void reference(const LwsLine& l, LwsRef& ref) {
        LwsWords w(l);
        const std::string_view word = w.next();
        if (!item_number(word))
            lws_refuse(l.number, std::string(l.keyword) + ": " + lws_quoted(word) + " is not an item number (eight hexadecimal digits)");
        // Eight hexadecimal digits fit in 32 bits; the top digit becomes the reference's first
        // field and the lower seven its second, so 10000003 gives 1 and 3.
        const uint32_t n = static_cast<uint32_t>(std::stoul(std::string(word), nullptr, 16));
        ref = {n >> 28, n & 0xFFFFFFF, l.number, std::string(word)};
    }

    void channel(const LwsLine& l, LwsItem& item) {
        LwsWords w(l);
        const auto i = static_cast<size_t>(w.integer("Channel", 0, 8));
        // Channels 0 to 8 are accepted, each at most once per item.
        if (item.channel_given[i]) lws_refuse(l.number, "Channel " + std::to_string(i) + " is given twice for one item");
        item.channel_given[i] = true;
        const std::string what = "Channel " + std::to_string(i);
        LwsEnvelope e = read_lws_envelope(lines_, l, what, &channel_quantity(i));
        Channel& c = item.motion.channels[i];
        // A channel with no keys, or with one key, becomes a constant base value with no envelope;
        // only two or more keys keep the envelope.
        if (!e.envelope) {
            // No key: the host's value is 0, which must be within the channel's bounds too.
            item.motion.base[i] = lws_checked(0, channel_quantity(i), l.number, what + " (no keys: 0)");
            c.envelope.reset();
        } else if (e.envelope->keys.size() == 1) {
            item.motion.base[i] = e.envelope->keys[0]->value;  // one key: that value at every time
            c.envelope.reset();
        } else {
            c.envelope = std::move(e.envelope);
        }
    }

    // A number, or "(envelope)" and an envelope block on the next lines.
    void animated(const LwsLine& l, LwsAnimated& a, const Quantity* q) {
        const std::string what(l.keyword);
        a.line = l.number;
        if (l.rest == "(envelope)") {
            a.env = read_lws_envelope(lines_, l, what, q);
            // With no keys the value is 0, checked against `q` when it is given; with `q` null, as
            // for ZoomFactor, it is not checked here.
            if (!a.env.envelope && q) lws_checked(0, *q, l.number, what + " (no keys: 0)");
            a.value = 0;
            return;
        }
        // A plain number clears any envelope that an earlier line set for the same setting.
        a.env = {};
        LwsWords w(l);
        a.value = w.number(what.c_str());
        if (q) a.value = lws_checked(a.value, *q, l.number, what);
    }

    void camera_setting(const LwsLine& l, LwsItem& item) {
        LwsCamera& c = *item.camera;
        const std::string_view k = l.keyword;
        LwsWords w(l);
        if (k == "CameraName") item.name = text_of(l.rest, kMaxNameLength, l.number, "CameraName");
        else if (k == "ZoomFactor") animated(l, c.zoom, nullptr);  // checked as the focal length it makes
        else if (k == "FocalDistance") animated(l, c.focal_distance, &kFocalDistance);
        else if (k == "LensFStop") animated(l, c.f_stop, &kFStop);
        else if (k == "DepthOfField") c.depth_of_field = w.integer("DepthOfField", 0, 1) == 1;
        else if (k == "ApertureHeight") c.aperture_height = lws_checked(w.number("ApertureHeight"), kFilmHeight, l.number, "ApertureHeight"), c.film_line = l.number;
        else if (k == "PixelAspect") c.pixel_aspect = lws_checked(w.number("PixelAspect"), kPixelAspect, l.number, "PixelAspect"), c.film_line = l.number;
        else if (k == "FrameSize") frame_size(l, c.width, c.height), c.film_line = l.number;
    }

    LwsLines lines_;
    const Progress* progress_;
    LwsFile file_;
    bool in_motion_ = false;  // the lines just read are an item's motion: its channels follow
};

}  // namespace

LwsFile read_lws_items(std::string_view text, const Progress* progress) { return Reader(text, progress).read(); }

}  // namespace host
