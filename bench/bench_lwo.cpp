// Times the object-file reader on one file, REPEATS times: reading its bytes, and reading the
// object from them, each in seconds and megabytes (10^6 bytes) a second, and the processor
// time the object took (what a machine shared with other work does not inflate).
// usage: bench_lwo FILE.lwo [REPEATS]
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/program/input/lwo_reader.h"
#include "host/program/input/source.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_lwo FILE.lwo [REPEATS]\n");
        return 2;
    }
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    using clock = std::chrono::steady_clock;
    for (int r = 0; r < repeats; ++r) {
        std::string bytes, error;
        host::LwoObject object;
        const auto t0 = clock::now();
        const bool read = host::read_bytes(argv[1], bytes, error);
        const auto t1 = clock::now();
        const std::clock_t c1 = std::clock();
        if (!read || !host::read_lwo_bytes(bytes, argv[1], object, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const auto t2 = clock::now();
        const double object_cpu = static_cast<double>(std::clock() - c1) / CLOCKS_PER_SEC;
        size_t points = 0, triangles = 0;
        for (const auto& layer : object.layers) points += layer.points.size(), triangles += layer.triangles.size();
        const double mb = static_cast<double>(bytes.size()) / 1e6, bytes_s = std::chrono::duration<double>(t1 - t0).count(),
                     object_s = std::chrono::duration<double>(t2 - t1).count();
        std::printf("%.1f MB, %zu points, %zu triangles: bytes %.3f s (%.0f MB/s), object %.3f s (%.0f MB/s), processor %.3f s (%.0f MB/s)\n",
                    mb, points, triangles, bytes_s, mb / bytes_s, object_s, mb / object_s, object_cpu, mb / object_cpu);
    }
    return 0;
}
