// The transcript, the text the program prints without --json: a header (module, scene,
// camera), then one block per step, then the shot (a block per frame, and what was soft over
// it) when it is played, then where the report is.
#pragma once

#include <string>
#include <vector>

#include "host/program/output/run_result.h"
#include "host/program/session/player.h"
#include "host/program/session/shot.h"

namespace host {

std::string transcript_header(const RunInfo& r);
// A step's block; `pictures` are the files written for it, when any.
std::string step_transcript(const StepRecord& rec, const std::vector<std::string>& pictures);
// The shot: its heading, a frame's block, and what was soft over it (`chart`: the focus
// chart's file, when written).
std::string shot_transcript_head(const FrameRange& frames);
std::string frame_transcript(const FrameRecord& rec);
std::string shot_transcript_end(const std::vector<SoftObject>& objects, const std::string& chart);
std::string transcript_end(const RunInfo& r);

}  // namespace host
