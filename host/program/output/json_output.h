// The program's results and errors as JSON: schema "taverin-host", version
// kJsonSchemaVersion, described in docs/taverin-host-json.md and
// docs/taverin-host.schema.json. The document is written in parts, so that each step's and each
// frame's results go out as they are played: the head (up to the steps), each step, then the
// end, or the shot's head, each frame and the shot's end.
#pragma once

#include <string>
#include <vector>

#include "host/program/output/run_result.h"
#include "host/program/session/player.h"
#include "host/program/session/shot.h"

namespace host {

inline constexpr int kJsonSchemaVersion = 3;

// The document up to the opening of its "steps" array.
std::string json_head(const RunInfo& r);
// One element of "steps" (`first`: the array's first); `pictures` are the files written for it.
std::string json_step(const StepRecord& rec, const std::vector<std::string>& pictures, bool first);
// The rest of the document after the last step, ending with a newline.
std::string json_end(const RunInfo& r);
// Instead, when the shot is played: its opening up to its "frames" array, one element of it
// (`first`: the array's first), and the rest of the document after the last frame (`chart`:
// the focus chart's file, when written).
std::string json_shot_head(const FrameRange& frames);
std::string json_frame(const FrameRecord& rec, bool first);
std::string json_shot_end(const RunInfo& r, const std::vector<SoftObject>& objects, const std::string& chart);

// An error as one line of JSON (no newline): schema "taverin-host-error".
std::string json_error(int status, const std::string& message);

}  // namespace host
