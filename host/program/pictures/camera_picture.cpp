// The camera view: the focus map of what the camera sees (each visible surface coloured by its
// blur), the module's marks where they meet the ground, the step's click and hit, and a label
// on each object saying how sharp it is.
#include <algorithm>
#include <cmath>

#include "host/program/pictures/focus_map.h"
#include "host/program/pictures/ground.h"
#include "host/program/pictures/labels.h"
#include "host/program/pictures/pictures.h"
#include "host/program/pictures/svg.h"
#include "host/program/pictures/view_labels.h"
#include "host/program/text/focus_words.h"

namespace host {

using svg::num;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNearPlane = 0.05;  // metres in front of the camera

// The camera's projection onto the picture's view area (w x h, its own coordinates).
struct Projector {
    const Camera& cam;
    double width, height, half_w, aspect;
    Projector(const Camera& c, double w, double h)
        : cam(c), width(w), height(h), half_w(c.film_width * 1000.0 / 2.0), aspect(h / w) {}
    bool project(Vec3 p, double& px, double& py) const {
        const Vec3 l = cam.to_local(p - cam.position);
        if (l.z < kNearPlane) return false;
        const double sx = l.x * cam.focal_length / (l.z * half_w);
        const double sy = l.y * cam.focal_length / (l.z * half_w * aspect);
        px = (sx + 1.0) / 2.0 * width;
        py = (1.0 - sy) / 2.0 * height;
        return std::isfinite(px) && std::isfinite(py) && std::fabs(px) < 1e7 && std::fabs(py) < 1e7;
    }
    bool inside(double px, double py) const { return px >= 0 && px <= width && py >= 0 && py <= height; }
};

// Whether the camera sees the ground point `p`, which the picture shows at (x, y): no object
// stands in front of it.
bool ground_seen(const Scene& scene, const CameraView& view, const Projector& pr, Vec3 p, double x, double y) {
    const int c = std::min(view.columns() - 1, static_cast<int>(x / pr.width * view.columns()));
    const int row = std::min(view.rows() - 1, static_cast<int>(y / pr.height * view.rows()));
    const CameraView::Sample& s = view.at(c, row);
    const double reach = length(p - scene.camera.position);
    if (s.surface >= 0 && s.distance < reach) return false;
    if (s.surface != CameraView::kGround || s.distance >= 0.97 * reach) return true;
    // The sample's ray meets the ground well short of the point: near an object's edge, or near
    // the horizon where a sample spans a long stretch of ground. The point's own ray decides.
    const Vec3 d = normalized(p - scene.camera.position);
    for (const Object& o : scene.objects) {
        const double t = o.intersect(scene.camera.position, d);
        if (t >= 0 && t < reach * (1 - 1e-9)) return false;
    }
    return true;
}

// A mark's circle on the ground (radius `r` about the point below the camera) as polylines of
// its parts in front of the camera where the view shows the ground (not across an object that
// stands in front of it); `visible` tells whether any of it is in the picture.
std::string ground_circle(const Scene& scene, const Projector& pr, const CameraView& view, const DrawnMark& m, double r,
                          bool& visible) {
    std::string out, pts;
    visible = false;
    svg::Style outline = svg::style_of(m);
    outline.fill = "none";
    auto flush = [&]() {
        // A dark halo under the mark, so that it stands out on every colour of the map.
        if (!pts.empty())
            out += "<polyline class=\"halo\" points=\"" + pts + "\" fill=\"none\" stroke=\"#000\" stroke-opacity=\"0.6\" stroke-width=\"" +
                   num(outline.width + 2.5) + "\"/>\n<polyline class=\"mark " + std::string(m.role) + "\" data-radius=\"" +
                   plain(m.radius) + "\" data-ground-radius=\"" + plain(r) + "\" points=\"" + pts + "\" " + outline.attributes() +
                   "/>\n";
        pts.clear();
    };
    for (int i = 0; i <= 720; ++i) {
        const double a = 2 * kPi * i / 720;
        double x, y;
        const Vec3 p{m.center.x + r * std::sin(a), 0.0, m.center.z + r * std::cos(a)};
        if (pr.project(p, x, y)) {
            const bool inside = pr.inside(x, y);
            visible = visible || inside;
            if (!inside || ground_seen(scene, view, pr, p, x, y)) {
                pts += num(x) + "," + num(y) + " ";
                continue;
            }
            flush();
        } else {
            flush();
        }
    }
    flush();
    return out;
}

// Whether the ground the camera view covers (hidden or not) lies within `r` of the point below
// the camera, for a circle no part of which is in the picture: then one point of that ground
// tells for all of it. The rays through the centre and the corners are tried in turn.
bool ground_within(const Scene& scene, const Viewport& vp, double r) {
    const Vec3 c = scene.camera.position;
    const double pixels[5][2] = {{vp.width / 2.0, vp.height / 2.0}, {0, 0}, {vp.width - 1.0, 0}, {0, vp.height - 1.0},
                                 {vp.width - 1.0, vp.height - 1.0}};
    for (const auto& p : pixels) {
        const Vec3 d = scene.pixel_ray(vp, p[0], p[1]);
        if (!(d.y * c.y < 0)) continue;
        const Vec3 g = c + d * (-c.y / d.y);
        return std::hypot(g.x - c.x, g.z - c.z) < r;
    }
    return false;
}

}  // namespace

std::string camera_picture(const Scene& scene, const StepRecord& rec, const CameraView& view) {
    double w = 0, h = 0, vw = 0, vh = 0;
    picture_size(scene, kViewCamera, 640, 480, w, h, vw, vh);
    const Projector pr(scene.camera, w, h);
    const double height = scene.camera.position.y;
    const auto& marks = rec.drawn;

    std::string view_svg = focus_map_image(view, rec.sharpness, 0, 0, w, h);
    std::vector<svg::MarkPlace> where;
    for (const DrawnMark& m : marks) {
        const double r = ground_radius(m.radius, m.center.y);
        if (std::isnan(r)) {
            where.push_back(svg::MarkPlace::OffTheGround);
            continue;
        }
        bool visible = false;
        view_svg += ground_circle(scene, pr, view, m, r, visible);
        where.push_back(visible                         ? svg::MarkPlace::Shown
                        : ground_within(scene, view.viewport(), r) ? svg::MarkPlace::AllAround
                                                         : svg::MarkPlace::Outside);
    }

    LabelPlacer placer({2, 2, w - 2, h - 2});
    if (rec.has_ray) {
        const double x = (rec.step.px + 0.5) / vw * w, y = (rec.step.py + 0.5) / vh * h;
        view_svg += "<g class=\"click\" stroke=\"#ffee55\" stroke-width=\"1.5\"><line x1=\"" + num(x - 9) + "\" y1=\"" + num(y) +
                    "\" x2=\"" + num(x + 9) + "\" y2=\"" + num(y) + "\"/><line x1=\"" + num(x) + "\" y1=\"" + num(y - 9) +
                    "\" x2=\"" + num(x) + "\" y2=\"" + num(y + 9) + "\"/></g>\n";
        placer.keep_clear({x - 11, y - 11, x + 11, y + 11});
        double hx, hy;
        if (rec.ray.hit && pr.project(rec.ray.point, hx, hy)) {
            view_svg += "<circle class=\"hit\" cx=\"" + num(hx) + "\" cy=\"" + num(hy) +
                        "\" r=\"5\" fill=\"none\" stroke=\"#ffee55\" stroke-width=\"2\"/>\n";
            placer.keep_clear({hx - 7, hy - 7, hx + 7, hy + 7});
        }
    }
    std::vector<ObjectLabel> labels;
    for (const ObjectFocus& o : rec.objects)
        if (o.zone != ObjectFocus::Zone::Unseen) labels.push_back({o.object, o.name + ": " + verdict(o)});
    std::vector<std::string> unplaced;
    view_svg += view_labels(view, labels, w, h, placer, unplaced);

    std::vector<svg::LegendRow> rows;
    for (const FocusColour& c : focus_scale(rec.sharpness))
        rows.push_back({svg::Style{"focus-colour", "none", 0, "", hex(c.colour), 1, 0}, true, c.label});
    if (rec.sharpness.kind == Sharpness::Kind::Blur)
        rows.push_back({svg::Style{"note", "none", 0, "", "none", 0, 0}, false,
                        "blur in pixels of the " + std::to_string(view.viewport().width) + " x " +
                            std::to_string(view.viewport().height) +
                            " camera view; each colour means the same blur in every picture of the run"});
    rows.push_back({svg::Style{"ground", "none", 0, "", hex({60, 60, 60}), 1, 0}, true,
                    "darker colours: the ground (y = 0), which no click can hit; dark grey: nothing"});
    for (auto& r : svg::mark_rows(rec, marks, where, height)) rows.push_back(r);
    if (rec.has_ray) rows.push_back(svg::ray_row(rec, "the click"));
    return svg::picture(w, h, "Camera view: what will be sharp. " + picture_title(rec), view_svg, false, rows, unplaced, rec);
}

std::string picture_title(const StepRecord& rec) {
    if (rec.number == 0) return "Before the first step";
    return "Step " + std::to_string(rec.number) + ": " + rec.action;
}

void picture_size(const Scene& scene, int viewport_type, double default_width, double default_height, double& w,
                  double& h, double& vw, double& vh) {
    vw = default_width;
    vh = default_height;
    for (const Viewport& v : scene.viewports)
        if (v.type == viewport_type) {
            vw = v.width;
            vh = v.height;
            break;
        }
    const double aspect = vh / vw, long_side = 900;
    if (aspect <= 1) {
        w = long_side;
        h = std::max(120.0, std::round(long_side * aspect));
    } else {
        h = long_side;
        w = std::max(120.0, std::round(long_side / aspect));
    }
}

}  // namespace host
