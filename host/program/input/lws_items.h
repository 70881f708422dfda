// A scene file of the host application read into its items as the file writes them: the
// frames, each object, light and camera in file order with its motion, pivot, the items it
// names as parent and target, and a camera's lens and frame. Nothing is opened and no item
// number is followed yet: lws_reader.h makes the scene from this.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/program/input/lws_envelope.h"
#include "host/program/input/progress.h"
#include "host/scene.h"

namespace host {

// An item number as the file writes it ("10000003": the type's digit, then the index among
// the items of that type in file order), and the line it is on.
struct LwsRef {
    uint32_t type = 0;  // 0: none given; 1 object, 2 light, 3 camera, 4 bone, others none
    uint32_t index = 0;
    size_t line = 0;
    std::string text;
};

// A camera's number that may be an envelope; `line` 0 when the file does not give it.
struct LwsAnimated {
    double value;
    LwsEnvelope env;
    size_t line = 0;
};

struct LwsCamera {
    LwsAnimated zoom{3.2, {}}, focal_distance{1.0, {}}, f_stop{4.0, {}};
    double aperture_height = 0.015, pixel_aspect = 1;
    int width = 0, height = 0;  // 0: the scene's frame size
    bool depth_of_field = false;
    size_t film_line = 0;  // the last line of its aperture height, frame size or pixel aspect
};

struct LwsItem {
    enum class Type : uint32_t { Object = 1, Light = 2, Camera = 3 };
    enum class Load { Layer, Whole, Null };
    Type type = Type::Object;
    size_t line = 0;
    // An object: how it is loaded, the layer, and the path or null object's name as written.
    Load load = Load::Null;
    uint32_t layer = 0;
    std::string path;
    std::string name;  // a null object's, light's or camera's name ("" when not given)
    Motion motion;     // channels with two keys or more keep their envelope; others are `base`
    std::array<bool, 9> channel_given{};
    Vec3 pivot;
    size_t pivot_line = 0;
    LwsRef parent, target;
    std::unique_ptr<LwsCamera> camera;  // cameras only
};

struct LwsFile {
    int version = 0;
    int first = 1, last = 60, current = 0;
    double per_second = 30;
    size_t last_line = 0, current_line = 0;  // 0: not given
    int frame_width = 640, frame_height = 480;  // the scene's frame size (version 3)
    uint32_t render_camera = 0;
    size_t render_camera_line = 0;
    std::vector<LwsItem> items;                  // in file order
    std::array<std::vector<size_t>, 4> of_type;  // [type]: indices into `items`, in file order
};

// Reads the text of a scene file; throws LwsError for what it refuses. `progress` hears how far
// it has got.
LwsFile read_lws_items(std::string_view text, const Progress* progress);

}  // namespace host
