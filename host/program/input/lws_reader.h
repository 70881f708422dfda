// Reading the host application's scene files (.lws, text whose first line is "LWSC"; versions 3,
// 4 and 5) for the stand-in host program.
//
// Read: the frames (FirstFrame, LastFrame, FramesPerSecond; CurrentFrame as the scene's time),
// every object (LoadObjectLayer, LoadObject, AddNullObject) with its motion channels, pivot,
// parent and target, and the render camera (the first, or the one CurrentCamera names) with
// its motion, zoom factor, frame size, pixel aspect, aperture height, focal distance, f-stop
// (numbers or envelopes) and depth-of-field switch. A light or another camera that an item
// names as its parent or target becomes a null object that moves as it does. Lights
// otherwise, render settings, plug-in data and every unknown line or block are passed over.
//
// Object files are read by lwo_reader.h, relative to the scene file's folder unless absolute;
// "disk:path" is absolute (on Windows the drive "disk:", elsewhere "/path").
//
// The camera: film height = ApertureHeight H; film width = H x (frame width / frame height) x
// pixel aspect; focal length = 1000 x ZoomFactor x H / 2 millimetres (a zoom envelope becomes
// a focal-length envelope). Viewports: "Camera View", the frame as a screen of square pixels
// shows it (frame width x pixel aspect by frame height), and "Top". The file holds no session.
//
// Refused, in one line "FILE:LINE: what": text that is not such a file, versions 1 and 2 (and
// any after 5), numbers beyond the limits of limits.h (envelope keys included), an envelope or
// block that is not closed, an item number that names no item of the scene, a bone, parents
// that run in a loop, an object file that cannot be read or lacks the layer loaded, a scene
// without a camera.
#pragma once

#include <string>
#include <vector>

#include "host/program/input/progress.h"
#include "host/program/input/source.h"
#include "host/program/limits.h"
#include "host/program/session/step.h"
#include "host/scene.h"

namespace host {

// What the objects one scene file loads may hold in all: the documented limit unless a test
// asks for a smaller one.
struct LwsLimits {
    size_t triangles = kMaxSceneTriangles;
};

// Whether `text` is a scene file of the host application: its first line is "LWSC".
bool is_lws(const std::string& text);

// Reads a scene from `source`; object files are looked up relative to `base_dir`. On failure
// returns false and sets `error` to one line. `session` is emptied: the file has none.
bool read_lws(const Source& source, const std::string& base_dir, Scene& scene, std::vector<Step>& session,
              std::string& error, const Progress* progress = nullptr, const LwsLimits& limits = {});

}  // namespace host
