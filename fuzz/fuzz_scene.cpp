// The stand-in host program's readers on arbitrary text: JSON scenes and sessions, and (for
// input that starts with "OBJ\n") OBJ meshes. Any input must give a scene within the
// program's limits, at every time its envelopes reach, or exactly one error line; nothing may
// crash or take unbounded time.
#include <string>

#include "host/program/input/demo_scene.h"
#include "host/program/limits.h"
#include "host/program/input/obj_reader.h"
#include "host/program/input/scene_json.h"
#include "host/program/input/scene_names.h"
#include "host/program/input/session_json.h"
#include "scene_checks.h"

using fuzz::check_one_line;
using fuzz::inside;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (text.rfind("OBJ\n", 0) == 0) {
        std::vector<host::Triangle> tris;
        const bool ok = host::read_obj_text(text.substr(4), "fuzz.obj", 1.0, {}, tris, error);
        check_one_line(ok, error);
        for (const auto& t : tris)
            for (const auto& v : t.v)
                if (!inside(v)) std::abort();
        return 0;
    }
    host::Scene scene;
    std::vector<host::Step> steps;
    const bool ok = host::read_scene({"fuzz.json", text}, "/nonexistent", scene, steps, error);
    check_one_line(ok, error);
    if (ok) {
        // Wherever its envelopes take it, the scene stays within the program's limits.
        fuzz::check_scene(scene);
    } else {
        std::vector<host::Step> demo;
        (void)host::read_scene({"demo", host::demo_scene_json()}, ".", scene, demo, error);
    }
    steps.clear();
    check_one_line(host::read_session({"fuzz.json", text}, scene, host::SceneNames(scene), steps, error), error);
    return 0;
}
