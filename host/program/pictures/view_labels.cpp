#include "host/program/pictures/view_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/program/pictures/svg.h"

namespace host {

namespace {

// Counts over any rectangle of samples in constant time: how many show an object, and the sum
// of their objects' numbers (plus one) and of the squares. The objects in a rectangle are all
// one object k exactly when the sums are n (k + 1) and n (k + 1)^2.
class Coverage {
public:
    explicit Coverage(const CameraView& v) : cols_(v.columns()), rows_(v.rows()) {
        const size_t n = static_cast<size_t>(cols_ + 1) * (rows_ + 1);
        count_.assign(n, 0), sum_.assign(n, 0), squares_.assign(n, 0);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                const int32_t s = v.at(c, r).surface;
                const int64_t k = s >= 0 ? s + 1 : 0;
                const size_t at = index(c + 1, r + 1);
                count_[at] = (k > 0) + count_[index(c, r + 1)] + count_[index(c + 1, r)] - count_[index(c, r)];
                sum_[at] = k + sum_[index(c, r + 1)] + sum_[index(c + 1, r)] - sum_[index(c, r)];
                squares_[at] = k * k + squares_[index(c, r + 1)] + squares_[index(c + 1, r)] - squares_[index(c, r)];
            }
    }
    // Whether the samples c0 <= c < c1, r0 <= r < r1 show no object but `object`.
    bool only(size_t object, int c0, int r0, int c1, int r1) const {
        c0 = std::clamp(c0, 0, cols_), c1 = std::clamp(c1, 0, cols_), r0 = std::clamp(r0, 0, rows_), r1 = std::clamp(r1, 0, rows_);
        const auto box = [&](const std::vector<int64_t>& t) {
            return t[index(c1, r1)] - t[index(c0, r1)] - t[index(c1, r0)] + t[index(c0, r0)];
        };
        const int64_t n = box(count_), k = static_cast<int64_t>(object) + 1;
        return box(sum_) == n * k && box(squares_) == n * k * k;
    }

private:
    size_t index(int c, int r) const { return static_cast<size_t>(r) * (cols_ + 1) + c; }
    int cols_, rows_;
    std::vector<int64_t> count_, sum_, squares_;
};

constexpr size_t kMostTries = 2000;  // places tried on an object, spread over all of it

}  // namespace

std::string view_labels(const CameraView& view, const std::vector<ObjectLabel>& labels, double w, double h,
                        LabelPlacer& placer, std::vector<std::string>& unplaced) {
    const Coverage cover(view);
    const double sx = view.columns() / w, sy = view.rows() / h;  // samples a picture pixel
    // Whether the box, with `margin` samples about it, covers no other object.
    const auto clear_of_others = [&](size_t object, const Box& b, int margin = 0) {
        return cover.only(object, static_cast<int>(std::floor(b.x0 * sx)) - margin, static_cast<int>(std::floor(b.y0 * sy)) - margin,
                          static_cast<int>(std::ceil(b.x1 * sx)) + margin, static_cast<int>(std::ceil(b.y1 * sy)) + margin);
    };
    // Each object's samples, in the view's order.
    std::vector<std::vector<uint32_t>> own(view.seen().size());
    for (int r = 0; r < view.rows(); ++r)
        for (int c = 0; c < view.columns(); ++c)
            if (const int32_t s = view.at(c, r).surface; s >= 0 && static_cast<size_t>(s) < own.size())
                own[static_cast<size_t>(s)].push_back(static_cast<uint32_t>(r * view.columns() + c));
    std::vector<const ObjectLabel*> order;
    for (const ObjectLabel& l : labels)
        if (l.object < own.size()) order.push_back(&l);
    std::stable_sort(order.begin(), order.end(),
                     [&](const ObjectLabel* a, const ObjectLabel* b) { return own[a->object].size() < own[b->object].size(); });

    std::string out;
    for (const ObjectLabel* l : order) {
        const std::vector<uint32_t>& mine = own[l->object];
        const CameraView::Seen& seen = view.seen()[l->object];
        // The middle of what is seen of it, and its seen point nearest that middle.
        double mx = seen.u, my = seen.v;
        if (!mine.empty()) {
            mx = my = 0;
            for (uint32_t k : mine) mx += k % view.columns() + 0.5, my += k / view.columns() + 0.5;
            mx /= static_cast<double>(mine.size()), my /= static_cast<double>(mine.size());
        }
        std::vector<std::pair<double, uint32_t>> tries;
        const size_t stride = std::max<size_t>(1, mine.size() / kMostTries);
        for (size_t i = 0; i < mine.size(); i += stride) {
            const double u = mine[i] % view.columns() + 0.5, v = mine[i] / view.columns() + 0.5;
            tries.push_back({std::hypot(u - mx, v - my), mine[i]});
        }
        std::sort(tries.begin(), tries.end());
        double ax = mx / sx, ay = my / sy;  // the anchor: a seen point of the object
        if (!tries.empty()) ax = (tries[0].second % view.columns() + 0.5) / sx, ay = (tries[0].second / view.columns() + 0.5) / sy;
        // On it: first where other objects stay well clear of the label, so that it does not
        // seem to stand on them, then nearer them.
        bool placed = false;
        for (int margin : {8, 3, 0})
            for (size_t i = 0; i < tries.size() && !placed; ++i) {
                const uint32_t k = tries[i].second;
                const Box b = text_box((k % view.columns() + 0.5) / sx, (k / view.columns() + 0.5) / sy, l->text, svg::kLabelFont);
                if (clear_of_others(l->object, b, margin) && placer.take(b)) {
                    out += svg::label(b, l->text, "label");
                    placed = true;
                }
            }
        // Beside it, ever farther out, joined to it by a line.
        const Box at = text_box(ax, ay, l->text, svg::kLabelFont);
        const double bw = at.x1 - at.x0, bh = at.y1 - at.y0;
        static const double kDirections[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (int ring = 1; ring <= 8 && !placed; ++ring)
            for (const auto& d : kDirections) {
                const double ox = d[0] * (bw / 2 + 6 * ring), oy = d[1] * (bh / 2 + 6 * ring);
                const Box b{at.x0 + ox, at.y0 + oy, at.x1 + ox, at.y1 + oy};
                if (!clear_of_others(l->object, b) || !placer.take(b)) continue;
                const double lx = std::clamp(ax, b.x0, b.x1), ly = std::clamp(ay, b.y0, b.y1);
                out += "<g class=\"leader\"><line x1=\"" + svg::num(ax) + "\" y1=\"" + svg::num(ay) + "\" x2=\"" +
                       svg::num(lx) + "\" y2=\"" + svg::num(ly) +
                       "\" stroke=\"#fff\" stroke-width=\"1\"/><circle cx=\"" + svg::num(ax) + "\" cy=\"" + svg::num(ay) +
                       "\" r=\"2\" fill=\"#fff\"/></g>\n" + svg::label(b, l->text, "label");
                placed = true;
                break;
            }
        if (!placed) unplaced.push_back(l->text);
    }
    return out;
}

}  // namespace host
