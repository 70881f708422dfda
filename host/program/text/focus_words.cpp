/*
 * Turns measured focus into the words shown to the user: blur sizes in pixels, the distance range
 * an object is seen over, a verdict for each zone, a sentence for each object, and a summary of an
 * object's soft stretches over a shot. seen_range and verdict both write a shared unit once by
 * cutting it off the first of two texts.
 */
#include "host/program/text/focus_words.h"

#include <cmath>
#include <cstdio>

#include "host/program/text/format.h"

namespace host {

std::string blur_px_number(double px) {
    char b[32];
    // Below 99.5, two significant digits: 0.444 gives "0.44", 1.23 gives "1.2", 14.3 gives "14".
    // From 99.5 up, %.2g would switch to exponent form ("1e+02"), so whole numbers are written
    // instead.
    std::snprintf(b, sizeof b, px < 99.5 ? "%.2g" : "%.0f", px);
    return b;
}

std::string blur_px_text(double px) { return blur_px_number(px) + " px"; }

std::string seen_range(const ObjectFocus& o) {
    // One format for both ends gives them the same unit and decimals, and enough digits to tell
    // them apart.
    const DistanceFormat f = format_for({o.nearest_m, o.farthest_m});
    const std::string a = f.text(o.nearest_m), b = f.text(o.farthest_m);
    // Equal texts mean the range shows as one distance at this precision.
    if (a == b) return a;
    // "7.02 to 7.96 m": the unit once.
    const std::string unit = f.millimetres ? " mm" : " m";
    // The unit and its space are cut from the near text: "7.02 m" and "7.96 m" give "7.02 to 7.96
    // m".
    return a.substr(0, a.size() - unit.size()) + " to " + b;
}

std::string verdict(const ObjectFocus& o) {
    switch (o.zone) {
        case ObjectFocus::Zone::Unseen: return "not in view";
        case ObjectFocus::Zone::Unknown: return "blur unknown";
        case ObjectFocus::Zone::Sharp: return "sharp";
        case ObjectFocus::Zone::Partly: return "partly sharp, blur up to " + blur_px_text(o.blur_max_px);
        // Blurred leaves the switch and is worded by the shared code below.
        case ObjectFocus::Zone::Blurred: break;
    }
    const std::string lo = blur_px_text(o.blur_min_px), hi = blur_px_text(o.blur_max_px);
    // Three bytes strip " px" from the low text: "13 px" and "15 px" give "13 to 15 px blur";
    // equal texts give "14 px blur".
    return (lo == hi ? hi : lo.substr(0, lo.size() - 3) + " to " + hi) + " blur";
}

std::string object_sentence(const std::string& name, const ObjectFocus& o) {
    if (o.zone == ObjectFocus::Zone::Unseen) return name + ": not in view";
    return name + " " + seen_range(o) + ": " + verdict(o);
}

std::string soft_words(const SoftObject& o) {
    if (!o.seen) return o.name + ": never in view";
    if (o.soft.empty()) return o.name + ": sharp in every frame it is in view";
    std::string s = o.name + ":";
    for (size_t i = 0; i < o.soft.size(); ++i) {
        const SoftStretch& st = o.soft[i];
        const std::string frames = st.from == st.to ? "at frame " + std::to_string(st.from)
                                                    : "from frame " + std::to_string(st.from) + " to " + std::to_string(st.to);
        // The first stretch is introduced with " soft ", later ones with "; ", as in "Ball: soft
        // from frame 31 to 48, up to 6.2 px; at frame 60".
        s += (i ? "; " : " ") + std::string(i ? "" : "soft ") + frames;
        if (st.worst_px > 0) s += ", up to " + blur_px_text(st.worst_px);
        // A stretch made only of Unknown frames has worst_px 0, so it gets the longer note.
        if (st.no_image) s += st.worst_px > 0 ? " (no sharp image in part of it)" : " (no sharp image: focused nearer than the focal length)";
    }
    return s;
}

}  // namespace host
