// The reader of the host application's scene files (.lws) on arbitrary text: any input must
// give a scene within the program's limits at every time its envelopes reach, its objects'
// names unique and their parents in no loop, or exactly one error line "s.lws:LINE: ...";
// nothing may crash or take unbounded time. Object files are looked for beside the host's
// samples, so the seeds' simple_cube.lwo loads; an input that names a file elsewhere (a
// path with a disk, a leading slash or "..") is passed over: the files a machine holds are
// not the reader's faults (and a device such as /dev/stdin would never end). Null objects
// (AddNullObject) carry everything else an object has.
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/program/input/lws_reader.h"
#include "host/program/input/scene_names.h"
#include "scene_checks.h"

namespace {

// Whether a line loading an object names a file outside the samples' folder.
bool names_a_file_elsewhere(std::string_view text) {
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (line.find("LoadObject") != std::string_view::npos &&
            (line.find(':') != std::string_view::npos || line.find("..") != std::string_view::npos ||
             line.find(" /") != std::string_view::npos || line.find("\t/") != std::string_view::npos ||
             line.find('\\') != std::string_view::npos))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (names_a_file_elsewhere(text)) return 0;
    host::Scene scene;
    std::vector<host::Step> steps{host::Step{}};
    std::string error;
    const bool ok = host::read_lws({"s.lws", text}, TAVERIN_HOST_FILES_DIR, scene, steps, error);
    if (!ok) {
        if (error.rfind("s.lws:", 0) != 0 || error.find('\n') != std::string::npos || steps.size() != 1) std::abort();
        return 0;
    }
    if (!steps.empty() || scene.parent_loop() != -2 || host::first_repeated_name(scene.objects) >= 0 || scene.viewports.size() != 2)
        std::abort();
    for (const host::Object& o : scene.objects)
        if (o.motion.parent >= static_cast<int>(scene.objects.size()) || o.motion.target >= static_cast<int>(scene.objects.size()))
            std::abort();
    fuzz::check_scene(scene);
    return 0;
}
