// The object-file reader on arbitrary bytes: any input must give an object or exactly one error
// line naming the file; an object's triangles refer only to their layer's points, every point
// and pivot is finite and within the scene's extent, and a layer lookup finds what is there.
#include <cmath>
#include <cstdlib>
#include <string>

#include "host/program/input/lwo_reader.h"
#include "host/program/limits.h"

namespace {

bool inside(const host::Vec3& v) {
    return std::fabs(v.x) <= host::kMaxCoordinate && std::fabs(v.y) <= host::kMaxCoordinate &&
           std::fabs(v.z) <= host::kMaxCoordinate;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    host::LwoObject object;
    std::string error;
    if (!host::read_lwo_bytes(bytes, "fuzz.lwo", object, error)) {
        if (error.rfind("fuzz.lwo: ", 0) != 0 || error.find('\n') != std::string::npos || !object.layers.empty()) std::abort();
        return 0;
    }
    size_t triangles = 0;
    for (const host::LwoLayer& layer : object.layers) {
        if (!inside(layer.pivot)) std::abort();
        for (const host::Vec3& p : layer.points)
            if (!inside(p)) std::abort();
        for (const auto& t : layer.triangles)
            for (const uint32_t i : t)
                if (i >= layer.points.size()) std::abort();
        if (host::layer_triangles(layer).size() != layer.triangles.size()) std::abort();
        if (host::find_layer(object, layer.number + 1u, "fuzz.lwo", error)->number != layer.number) std::abort();
        triangles += layer.triangles.size();
    }
    if (triangles > host::kMaxObjectTriangles || host::object_triangles(object).size() != triangles) std::abort();
    if (!host::find_layer(object, 0, "fuzz.lwo", error) && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
    return 0;
}
