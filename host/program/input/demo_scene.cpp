/*
 * Supplies the built-in scene as JSON text. Its animated numbers use the {"keys": [...]} envelope
 * form: the Ball's depth and its turn are keyed at times 0, 2 and 3, and the camera's focal
 * distance has one key. The steps of its session name their viewports by the "name" of an entry in
 * "viewports", here "Top" and "Camera View".
 */
#include "host/program/input/demo_scene.h"

namespace host {

// The returned pointer refers to a string literal, so it stays valid for the whole run and must
// not be freed.
const char* demo_scene_json() {
    return R"json({
  "time": 0,
  "frames": {"first": 0, "last": 72, "per_second": 24},
  "camera": {
    "position": [0, 1.6, -5],
    "rotation": [0, 4, 0],
    "film_size": [0.036, 0.024],
    "focal_length": 50,
    "f_stop": 2.8,
    "focal_distance": {"keys": [{"time": 0, "value": 5}]},
    "depth_of_field": true
  },
  "objects": [
    {"type": "box", "name": "Backdrop", "center": [0, 1, 12], "size": [12, 6, 1]},
    {"type": "sphere", "name": "Ball", "radius": 1,
     "center": [0, 1, {"keys": [{"time": 0, "value": 7}, {"time": 2, "value": 6.4}, {"time": 3, "value": 2.5}]}],
     "rotation": [0, {"keys": [{"time": 0, "value": 0}, {"time": 2, "value": -34}, {"time": 3, "value": -258}]}, 0]},
    {"type": "box", "name": "Crate", "center": [2.5, 0.5, 1], "size": [1, 1, 1]}
  ],
  "viewports": [
    {"name": "Camera View", "type": "camera", "width": 640, "height": 480},
    {"name": "Top", "type": "top", "width": 640, "height": 480}
  ],
  "session": [
    {"do": "click", "viewport": "Top", "pixel": [320, 240]},
    {"do": "click", "viewport": "Camera View", "pixel": [319.5, 222]},
    {"do": "click", "viewport": "Camera View", "pixel": [520, 250], "alternate": true},
    {"do": "open_panel"},
    {"do": "drag", "viewport": "Camera View", "pixel": [100, 420], "motions": [12, 8, -5]},
    {"do": "select_item", "item": "Ball"},
    {"do": "type", "control": "H", "value": 15},
    {"do": "drag_button", "control": "H", "values": [0, 1, 2]},
    {"do": "time", "value": 3},
    {"do": "click", "viewport": "Camera View", "pixel": [319.5, 260]},
    {"do": "frames"}
  ]
})json";
}

}  // namespace host
