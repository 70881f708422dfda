// One frame of a shot's figures: the host poses the scene at the frame's time, the module
// draws its marks, and every object is measured as the camera sees it. The shot is the one
// docs/performance.md times whole: 24 spheres and 25 boxes that move, a mesh of about 100,000
// triangles that moves and turns, and a camera that dollies, pans and pulls focus.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "host/host.h"
#include "host/program/session/shot.h"

namespace {

constexpr int kFrames = 300;
constexpr double kSeconds = kFrames / 24.0;

void keys(host::Channel& c, std::initializer_list<std::pair<double, double>> k) {
    c.envelope = std::make_unique<host::Envelope>();
    for (const auto& [t, v] : k) c.envelope->append(t, v);
}

void build_shot(host::Scene& s) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    s = host::Scene{};
    s.viewports.push_back({"Camera View", host::kViewCamera, 960, 540});
    s.frames = {0, kFrames - 1, 24};
    host::Camera& c = s.camera;
    c.add_standard_channels(true);
    keys(*c.channel("FocalDistance"), {{0, 10}, {kSeconds / 2, 18}, {kSeconds, 12}});
    c.flags = host::kCameraDofFlag;
    c.motion.driven = true;
    c.motion.base = {0, 1.6, -8, 0, 0.05, 0, 1, 1, 1};
    keys(c.motion.channels[0], {{0, -2}, {kSeconds, 2}});
    keys(c.motion.channels[2], {{0, -8}, {kSeconds, -3}});
    keys(c.motion.channels[3], {{0, -0.09}, {kSeconds, 0.09}});
    // The mesh: a tessellated sphere of 100,000 triangles that comes nearer and turns.
    host::Object mesh;
    mesh.kind = host::Object::Kind::Mesh;
    mesh.name = "Statue";
    const int rings = 224, segments = 223;
    auto at = [&](int i, int j) {
        const double th = 3.141592653589793 * i / rings, ph = 2 * 3.141592653589793 * j / segments;
        return host::Vec3{std::sin(th) * std::cos(ph), 1.5 + 1.5 * std::cos(th), std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            mesh.triangles.push_back({{at(i, j), at(i + 1, j), at(i, j + 1)}});
            mesh.triangles.push_back({{at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)}});
        }
    mesh.motion.driven = true;
    keys(mesh.motion.channels[2], {{0, 14}, {kSeconds, 9}});
    keys(mesh.motion.channels[3], {{0, 0}, {kSeconds, 1.57}});
    mesh.build_acceleration();
    s.objects.push_back(std::move(mesh));
    for (int i = 0; i < 49; ++i) {
        host::Object o = i < 24 ? host::make_sphere("Ball " + std::to_string(i), {}, 0.2 + u(rng))
                                : host::make_box("Crate " + std::to_string(i), {}, {0.2 + u(rng), 0.2 + u(rng), 0.2 + u(rng)});
        o.motion.driven = true;
        const double x = -12 + 24 * u(rng), z = 3 + 40 * u(rng);
        o.motion.base = {x, 0.5 + 2 * u(rng), z, 0, 0, 0, 1, 1, 1};
        if (i < 24) keys(o.motion.channels[2], {{0, z}, {kSeconds / 2, z - 2}, {kSeconds, z}});
        else keys(o.motion.channels[3], {{0, 0}, {kSeconds, 3 * u(rng)}});
        s.objects.push_back(std::move(o));
    }
    s.set_time(0);
}

void BM_ShotFrame(benchmark::State& state) {
    static host::Host* h = [] {
        auto* hh = new host::Host();
        build_shot(hh->scene);
        std::string error;
        if (!hh->load(TAVERIN_MODULE_PATH, error, false) || hh->activate() != 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        return hh;
    }();
    host::Shot shot(*h, false, {});
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shot.play(frame));
        frame = (frame + 1) % kFrames;
    }
}
BENCHMARK(BM_ShotFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
