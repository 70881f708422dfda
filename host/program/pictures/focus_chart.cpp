/*
 * Builds the focus chart as one SVG string for a ShotChart: frames run across in equal columns of
 * width dx from x0, and distances run up through one shared Heights scale fitted to every positive
 * finite distance in the chart. The grid, frame axis, sharp-zone ribbons, per-object ribbons,
 * limit lines, key diamonds, click lines and object names are appended to `view` in that order, so
 * later elements paint over earlier ones. Ribbons come from `ribbons`, which asks a per-frame
 * callback for a span and a colour index and merges equal neighbours into polygons. The frame,
 * legend and title band are then wrapped in an svg::Document.
 */
#include "host/program/pictures/focus_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "host/program/pictures/focus_map.h"
#include "host/program/pictures/labels.h"
#include "host/program/pictures/svg.h"
#include "host/program/text/format.h"

namespace host {

using svg::num;

namespace {

// Layout in SVG user units: the plot spans x from 84 to 880 (796 wide) and y from kPlotTop down
// 420, and kAxisBand below it holds the frame and time labels before the legend starts.
constexpr double kWidth = 900, kLeft = 84, kRight = 20, kPlotHeight = 420, kAxisBand = 44;
constexpr double kPlotTop = svg::kTitleBand + 12;

// Distances up the chart: logarithmic, so that a tenth of the height is the same ratio of
// distances anywhere; over a narrow range that is nearly even spacing.
struct Heights {
    double lo, hi;
    // Maps hi to the plot top and lo to the bottom; e.g. lo 1, hi 100, d 10 gives f = 0.5, i.e.
    // kPlotTop + 210. Zero, negative and NaN distances fall to the bottom; infinity makes f minus
    // infinity, which the clamp holds just above the top (-0.02 of the height).
    double y(double d) const {
        if (!(d > 0)) return kPlotTop + kPlotHeight;
        const double f = (std::log(hi) - std::log(d)) / (std::log(hi) - std::log(lo));
        return kPlotTop + std::clamp(f, -0.02, 1.02) * kPlotHeight;
    }
};

// Scans focus, both limits and each object's nearest and farthest over all frames, ignoring
// non-positive, infinite and NaN values; with none it falls back to 1 to 10 m, and a single
// distance is widened by 1.1 both ways so the logs never divide by zero.
Heights heights_of(const ShotChart& c) {
    double lo = INFINITY, hi = 0;
    auto take = [&](double d) {
        if (d > 0 && std::isfinite(d)) lo = std::min(lo, d), hi = std::max(hi, d);
    };
    for (size_t f = 0; f < c.frames(); ++f) {
        take(c.focus[f]), take(c.near_limit[f]), take(c.far_limit[f]);
        for (size_t o = 0; o < c.names.size(); ++o) take(c.at(f, o).nearest), take(c.at(f, o).farthest);
    }
    if (!(hi > 0)) return {1, 10};
    if (hi < lo * (1 + 1e-9)) lo /= 1.1, hi *= 1.1;
    // Pads 6% of the log range at each end: lo 1, hi 100 gives margin 100^0.06 ≈ 1.32, so about
    // 0.76 to 132.
    const double margin = std::pow(hi / lo, 0.06);
    return {lo / margin, hi * margin};
}

// Round distances to mark up the side, with their labels: 1, 2 and 5 times the powers of ten
// over a wide range (only the powers over a very wide one), evenly spaced round values over a
// narrow one; in millimetres when all are below a metre, with the digits the spacing needs.
std::vector<std::pair<double, std::string>> ticks_of(const Heights& h) {
    std::vector<double> t;
    double step = 0;
    // A ratio of ten or more gets 1-2-5 ticks; e.g. 0.76 to 132 yields 1, 2, 5, 10, 20, 50, 100.
    if (h.hi / h.lo >= 10) {
        for (int e = static_cast<int>(std::floor(std::log10(h.lo))); e <= static_cast<int>(std::ceil(std::log10(h.hi))); ++e)
            for (double m : {1.0, 2.0, 5.0}) {
                const double v = m * std::pow(10.0, e);
                if (v >= h.lo && v <= h.hi) t.push_back(v);
            }
        // Past 12 ticks only the powers of ten survive.
        if (t.size() > 12) t.erase(std::remove_if(t.begin(), t.end(), [](double v) {
                                     // The 1e-9 nudge keeps a power of ten whose log10 lands a
                                     // hair below its exponent from flooring to the decade beneath
                                     // and failing the mantissa-one test.
                                     const double m = v / std::pow(10.0, std::floor(std::log10(v) + 1e-9));
                                     return std::fabs(m - 1) > 1e-6;
                                 }), t.end());
    } else {
        // Narrow range: a round step from svg::nice_length of a fifth of the span, ticks at its
        // multiples from the first one at or above lo, capped at 20.
        step = svg::nice_length((h.hi - h.lo) / 5);
        const double k0 = std::ceil(h.lo / step);
        for (double k = k0; (k * step) <= h.hi && t.size() < 20; ++k) t.push_back(k * step);
    }
    // Millimetres only when the largest tick is under a metre; no ticks means metres.
    const bool mm = !t.empty() && t.back() < 1;
    std::vector<std::pair<double, std::string>> out;
    for (double v : t) {
        // Digits follow the tick spacing: the step on a narrow range, else the value itself, so
        // 0.1 m on a decade scale shows one decimal, "0.1 m".
        const double in_unit = mm ? v * 1000 : v, spacing = step > 0 ? (mm ? step * 1000 : step) : in_unit;
        // The 1e-9 stops an exact power such as spacing 0.1 (−log10 = 1) from rounding up to two
        // decimals; 200 mm gives a negative count, clamped to 0.
        const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(spacing) - 1e-9)), 0, 9);
        char b[48];
        std::snprintf(b, sizeof b, "%.*f %s", decimals, in_unit, mm ? "mm" : "m");
        out.emplace_back(v, b);
    }
    return out;
}

// A band from `lo(f)` to `hi(f)` over a run of frames, each frame a column of its own width.
std::string band(size_t from, size_t to, double x0, double dx, const Heights& h, const std::vector<double>& lo,
                 const std::vector<double>& hi, const std::string& attributes) {
    // The top edge is built left to right and the bottom prepended, so the points run round the
    // outline once; each frame is a flat step across its whole column.
    std::string top, bottom;
    for (size_t f = from; f <= to; ++f) {
        const double a = x0 + dx * static_cast<double>(f), b = a + dx;
        top += num(a) + "," + num(h.y(hi[f])) + " " + num(b) + "," + num(h.y(hi[f])) + " ";
        bottom = num(b) + "," + num(h.y(lo[f])) + " " + num(a) + "," + num(h.y(lo[f])) + " " + bottom;
    }
    return "<polygon points=\"" + top + bottom + "\" " + attributes + "/>\n";
}

// Runs of frames where `part(f)` holds and gives the same colour: one polygon each.
template <typename Part>
std::string ribbons(size_t frames, double x0, double dx, const Heights& h, const std::string& cls, Part part,
                    const std::string& style = "") {
    // `part(f, lo, hi)` fills the frame's span and returns a colour index, or −1 to leave the
    // frame empty; a −1 or a change of colour ends the polygon.
    std::string out;
    std::vector<double> lo(frames), hi(frames);
    std::vector<int> colour(frames, -1);
    for (size_t f = 0; f < frames; ++f) colour[f] = part(f, lo[f], hi[f]);
    for (size_t f = 0; f < frames;) {
        if (colour[f] < 0) {
            ++f;
            continue;
        }
        size_t end = f;
        while (end + 1 < frames && colour[end + 1] == colour[f]) ++end;
        out += band(f, end, x0, dx, h, lo, hi,
                    "class=\"" + cls + "\" fill=\"" + hex(band_colour(static_cast<uint8_t>(colour[f]))) + "\"" + style);
        f = end + 1;
    }
    return out;
}

}  // namespace

std::string focus_chart(const ShotChart& c, const std::string& title) {
    // At least one column so dx stays finite for an empty chart; the drawing loops still use
    // c.frames(), so nothing is drawn then.
    const size_t frames = std::max<size_t>(c.frames(), 1);
    const double x0 = kLeft, dx = (kWidth - kLeft - kRight) / static_cast<double>(frames);
    const Heights h = heights_of(c);
    // A time in seconds becomes a frame number (t * per_second), relative to c.first, at the
    // centre of its column; e.g. per_second 24, first 0, t 1 s is the middle of column 24.
    auto x_of_time = [&](double t) { return x0 + (t * c.per_second - c.first) * dx + dx / 2; };
    std::string view;

    // The grid and the distances up the side.
    for (const auto& [t, label] : ticks_of(h))
        view += "<line class=\"grid\" x1=\"" + num(x0) + "\" y1=\"" + num(h.y(t)) + "\" x2=\"" + num(kWidth - kRight) +
                "\" y2=\"" + num(h.y(t)) + "\" stroke=\"#444\" stroke-width=\"1\"/><text x=\"" + num(x0 - 6) + "\" y=\"" +
                num(h.y(t) + 4) + "\" fill=\"#ccc\" font-size=\"11\" text-anchor=\"end\">" + svg::text(label) + "</text>\n";
    // Frames across, with their times.
    const int count = c.last - c.first + 1;
    // About eight frame labels, spaced by a round count and at least every frame.
    const int every = static_cast<int>(std::max(1.0, svg::nice_length(count / 8.0)));
    const double axis_y = kPlotTop + kPlotHeight;
    // Starts at the first multiple of `every` not before c.first: first 7, every 5 gives 10.
    for (int n = (c.first + every - 1) / every * every; n <= c.last; n += every) {
        const double x = x0 + (n - c.first) * dx + dx / 2;
        view += "<line class=\"grid\" x1=\"" + num(x) + "\" y1=\"" + num(kPlotTop) + "\" x2=\"" + num(x) + "\" y2=\"" +
                num(axis_y + 4) + "\" stroke=\"#3a3a3a\" stroke-width=\"1\"/><text x=\"" + num(x) + "\" y=\"" +
                num(axis_y + 17) + "\" fill=\"#ccc\" font-size=\"11\" text-anchor=\"middle\">" + std::to_string(n) +
                "</text><text x=\"" + num(x) + "\" y=\"" + num(axis_y + 31) +
                "\" fill=\"#999\" font-size=\"10\" text-anchor=\"middle\">" + seconds(n / c.per_second) +
                " s</text>\n";
    }
    view += "<text x=\"8\" y=\"" + num(axis_y + 17) + "\" fill=\"#ccc\" font-size=\"11\">frame</text><text x=\"8\" y=\"" +
            num(axis_y + 31) + "\" fill=\"#999\" font-size=\"10\">time</text>\n";

    // The sharp zone: between the near and far limits, all the way up where the far one is at
    // infinity, the whole height where nothing blurs.
    std::vector<double> lo(frames), hi(frames);
    // Kind 1 frames fill from the scale's bottom to infinity, i.e. the whole height; kind 2 frames
    // and frames without a positive near limit are skipped; a NaN far limit is treated as
    // infinity, drawn at the top.
    view += ribbons(
        c.frames(), x0, dx, h, "sharp-zone",
        [&](size_t f, double& a, double& b) {
            // The comma expression assigns both ends, then returns colour 0.
            if (c.kind[f] == 1) return a = h.lo, b = INFINITY, 0;
            if (c.kind[f] == 2 || !(c.near_limit[f] > 0)) return -1;
            a = c.near_limit[f], b = std::isnan(c.far_limit[f]) ? INFINITY : c.far_limit[f];
            return 0;
        },
        " fill-opacity=\"0.22\"");
    // Each object: the part within the limits green, the parts nearer and farther in the
    // colour of their blur.
    for (size_t o = 0; o < c.names.size(); ++o) {
        // Closes the class attribute early so the group also carries a data-name attribute,
        // escaped by svg::text.
        const std::string cls = "object\" data-name=\"" + svg::text(c.names[o]);
        auto within = [&](size_t f, double& a, double& b) {
            const ChartSample& s = c.at(f, o);
            if (!(s.nearest > 0) || c.kind[f] == 2) return -1;
            // In kind 1 frames the limits are 0 and infinity, so the whole object counts as
            // within; otherwise its span is intersected with the limits, and an empty intersection
            // is skipped.
            const double n = c.kind[f] == 1 ? 0 : c.near_limit[f], far = c.kind[f] == 1 || std::isnan(c.far_limit[f]) ? INFINITY : c.far_limit[f];
            a = std::max<double>(s.nearest, n), b = std::min<double>(s.farthest, far);
            return a <= b ? 0 : -1;
        };
        auto nearer = [&](size_t f, double& a, double& b) {
            const ChartSample& s = c.at(f, o);
            if (!(s.nearest > 0) || c.kind[f] == 1) return -1;
            // In kind 2 frames the whole object goes into this ribbon in the no-image colour.
            if (c.kind[f] == 2) return a = s.nearest, b = s.farthest, static_cast<int>(kNoImageBand);
            // Only the part nearer than the near limit, coloured by the sample's near blur band.
            if (!(s.nearest < c.near_limit[f])) return -1;
            a = s.nearest, b = std::min<double>(s.farthest, c.near_limit[f]);
            return static_cast<int>(s.near_colour);
        };
        auto farther = [&](size_t f, double& a, double& b) {
            const ChartSample& s = c.at(f, o);
            // Kind 0 frames only; a NaN far limit makes the comparison false, so nothing is
            // farther than a limit at infinity.
            if (!(s.nearest > 0) || c.kind[f] != 0 || !(s.farthest > c.far_limit[f])) return -1;
            a = std::max<double>(s.nearest, c.far_limit[f]), b = s.farthest;
            return static_cast<int>(s.far_colour);
        };
        view += "<g class=\"" + cls + "\" fill-opacity=\"0.85\">\n" + ribbons(c.frames(), x0, dx, h, "sharp", within) +
                ribbons(c.frames(), x0, dx, h, "soft", nearer) + ribbons(c.frames(), x0, dx, h, "soft", farther) + "</g>\n";
    }
    // The focus distance and the limits, as lines through the frames.
    auto line = [&](const std::vector<float>& v, const std::string& attributes) {
        // One polyline per run of usable values, each frame a flat segment joined to the next by a
        // vertical step; a non-positive, NaN or infinite value ends the run.
        std::string out, pts;
        auto flush = [&] {
            if (!pts.empty()) out += "<polyline points=\"" + pts + "\" fill=\"none\" " + attributes + "/>\n";
            pts.clear();
        };
        for (size_t f = 0; f < c.frames(); ++f) {
            if (!(v[f] > 0) || !std::isfinite(v[f])) {
                flush();
                continue;
            }
            pts += num(x0 + dx * f) + "," + num(h.y(v[f])) + " " + num(x0 + dx * (f + 1)) + "," + num(h.y(v[f])) + " ";
        }
        flush();
        return out;
    };
    view += line(c.near_limit, "class=\"near\" stroke=\"#abbcbc\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
    view += line(c.far_limit, "class=\"far\" stroke=\"#abbcbc\" stroke-width=\"1.5\" stroke-dasharray=\"2 3\"");
    // The focus line is drawn last of the three so it lies over both limits.
    view += line(c.focus, "class=\"focus\" stroke=\"#ffd27f\" stroke-width=\"2.5\"");
    // The keys on the focal distance, and the clicks.
    for (const auto& [t, d] : c.keys) {
        const double x = x_of_time(t);
        // Keys whose time falls outside the plot's width are skipped, with 1e-9 slack at the
        // edges.
        if (x < x0 - 1e-9 || x > kWidth - kRight + 1e-9) continue;
        const double y = h.y(d);
        view += "<path class=\"key\" d=\"M " + num(x) + " " + num(y - 6) + " L " + num(x + 6) + " " + num(y) + " L " + num(x) +
                " " + num(y + 6) + " L " + num(x - 6) + " " + num(y) + " Z\" fill=\"#ffd27f\" stroke=\"#000\" stroke-width=\"1\"/>\n";
    }
    // Clicks made at one time share a line: "steps 2 and 3".
    for (size_t i = 0; i < c.clicks.size();) {
        size_t j = i;
        while (j + 1 < c.clicks.size() && c.clicks[j + 1].first == c.clicks[i].first) ++j;
        const double x = x_of_time(c.clicks[i].first);
        std::string name = i == j ? "step " : "steps ";
        for (size_t k = i; k <= j; ++k)
            name += (k == i ? "" : k == j ? " and " : ", ") + std::to_string(c.clicks[k].second);
        // Advances before the bounds check, so an off-plot group is still passed over.
        i = j + 1;
        if (x < x0 - 1e-9 || x > kWidth - kRight + 1e-9) continue;
        // Within 80 units of the right edge the text is anchored at its end and set to the left of
        // the line.
        const bool right = x > kWidth - kRight - 80;
        view += "<g class=\"click\"><line x1=\"" + num(x) + "\" y1=\"" + num(kPlotTop) + "\" x2=\"" + num(x) + "\" y2=\"" +
                num(axis_y) + "\" stroke=\"#ffee55\" stroke-width=\"1\" stroke-dasharray=\"3 3\"/><text x=\"" +
                num(right ? x - 3 : x + 3) + "\" y=\"" + num(kPlotTop + 10) + "\" fill=\"#ffee55\" font-size=\"10\" text-anchor=\"" +
                (right ? "end" : "start") + "\">" + svg::text(name) + "</text></g>\n";
    }
    // Each object named where its visible distances run longest, clear of the other names.
    LabelPlacer placer({x0 + 2, kPlotTop + 14, kWidth - kRight - 2, axis_y - 2});
    std::vector<std::string> unplaced;
    // Finds the object's longest run of frames with a positive nearest distance; the strict
    // comparison keeps the earliest of equal runs.
    for (size_t o = 0; o < c.names.size(); ++o) {
        size_t best_from = 0, best_len = 0;
        for (size_t f = 0; f < c.frames();) {
            if (!(c.at(f, o).nearest > 0)) {
                ++f;
                continue;
            }
            size_t end = f;
            while (end + 1 < c.frames() && c.at(end + 1, o).nearest > 0) ++end;
            if (end - f + 1 > best_len) best_from = f, best_len = end - f + 1;
            f = end + 1;
        }
        if (!best_len) continue;
        // Labels at the run's middle frame, e.g. frames 10 to 19 give 15, halfway between its
        // nearest and farthest heights.
        const size_t mid = best_from + best_len / 2;
        const ChartSample& s = c.at(mid, o);
        const double y = (h.y(s.nearest) + h.y(s.farthest)) / 2;
        // Names the placer cannot fit clear of the others are listed under the legend instead.
        if (const auto b = placer.place(x0 + dx * (mid + 0.5), y, c.names[o], svg::kLabelFont))
            view += svg::label(*b, c.names[o], "label");
        else
            unplaced.push_back(c.names[o]);
    }
    // The border is drawn after the content so ribbons clamped past the top or bottom cannot cover
    // it.
    view += "<rect x=\"" + num(x0) + "\" y=\"" + num(kPlotTop) + "\" width=\"" + num(kWidth - kLeft - kRight) +
            "\" height=\"" + num(kPlotHeight) + "\" fill=\"none\" stroke=\"#777\" stroke-width=\"1\"/>\n";

    std::vector<svg::LegendRow> rows = {
        {svg::Style{"sharp-zone", "none", 0, "", hex(band_colour(kSharpBand)), 0.22, 0}, true,
         "the sharp zone: from the module's near limit to its far limit, frame by frame"},
        {svg::Style{"focus", "#ffd27f", 2.5, "", "none", 0, 1}, false, "the focus distance (the module's focus circle)"},
        {svg::Style{"near", "#abbcbc", 1.5, "6 4", "none", 0, 1}, false, "near limit"},
        {svg::Style{"far", "#abbcbc", 1.5, "2 3", "none", 0, 1}, false, "far limit (at the top when at infinity)"},
        {svg::Style{"objects", "none", 0, "", hex(band_colour(1)), 1, 0}, true,
         "each object, from the nearest to the farthest of what the camera sees of it: green where sharp, else in "
         "the camera view's colour of its blur"},
        {svg::Style{"key", "#000", 1, "", "#ffd27f", 1, 1}, true, "a key of the focal distance"},
        {svg::Style{"click", "#ffee55", 1, "3 3", "none", 0, 1}, false, "a click of the session in a camera view (its step), at the time it was made"},
    };
    // The unplaced names, wrapped to the chart's width, become note rows after "also: ".
    for (const std::string& l : svg::wrapped_list("also: ", unplaced, kWidth)) rows.push_back({svg::Style{"note", "none", 0, "", "none", 0, 0}, false, l});
    const double legend_top = axis_y + kAxisBand;
    // The document's height is the legend's top plus its height, so nothing is cut off.
    svg::Document doc(kWidth, legend_top + svg::legend_height(rows), title);
    doc << svg::title_band(kWidth, title) << "<g class=\"chart\" font-family=\"sans-serif\">\n" << view << "</g>\n";
    doc << svg::legend(rows, legend_top);
    return doc.finish();
}

}  // namespace host
