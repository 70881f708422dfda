// Numbers of a scene file that may change over time. Wherever the camera's or an object's
// motion, focal distance, f-stop or focal length is read, the number may instead be an
// envelope:
//
//   {"keys": [{"time": 0, "value": 3},
//             {"time": 2, "value": 6, "shape": "tcb", "tension": 0.5},
//             {"time": 3, "value": 6, "shape": "hermite", "in": 0, "out": 1.5},
//             {"time": 4, "value": 2, "shape": "bezier", "in": [-0.3, 0], "out": [0.3, 0]},
//             {"time": 5, "value": 2, "shape": "linear"}, {"time": 6, "value": 9, "shape": "stepped"}],
//    "pre": "constant", "post": "repeat"}
//
// A key's shape is that of the span that ends at it ("tcb", the default, with its tension,
// continuity and bias; "hermite" with its incoming and outgoing tangents; "bezier", the
// two-dimensional kind, with its incoming and outgoing handles as [time offset, value offset];
// "linear"; "stepped"); "pre" and "post" say what the envelope does before its first key and
// after its last ("reset", "constant", the default, "repeat", "oscillate", "offset_repeat",
// "linear"). Every key's value is checked against the quantity's bounds, as a number is.
#pragma once

#include <string>

#include "host/program/input/json_fields.h"
#include "host/program/input/quantity.h"

namespace host {

// A number within the quantity's bounds, in the model's unit.
double quantity(const json::Value& v, const std::string& path, const Quantity& q);

// A number, or an envelope: the number (in the model's unit) goes to `value` and `channel`
// keeps no envelope; an envelope becomes the channel's, and `value` is left as it is.
void animated(const json::Value& v, const std::string& path, const Quantity& q, double& value, Channel& channel);

// The keys of an envelope, a JSON array, appended to `envelope` (sorted by time; two keys at
// one time are refused).
void read_keys(const json::Value& keys, const std::string& path, const Quantity& q, Envelope& envelope);

}  // namespace host
