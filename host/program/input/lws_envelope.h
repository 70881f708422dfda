// Envelopes as the host's scene files hold them:
//
//   { Envelope
//     3
//     Key VALUE TIME SHAPE P1 P2 P3 P4 P5 P6
//     ...
//     Behaviors PRE POST
//   }
//
// The number of keys, the keys in time order (the shape of the span each ends, and six
// parameters numbered as in envelope.h), and the behaviours before the first key and after the
// last (constant when the line is missing). Other lines and blocks inside are passed over.
// Every number is checked where it is read: a key's value against its quantity's bounds, its
// time, its shape's parameters (tension, continuity and bias within kMaxShapeParameter,
// tangents and value offsets within kMaxCoordinate, time offsets within kMaxTime).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/envelope.h"
#include "host/program/input/lws_text.h"
#include "host/program/input/quantity.h"

namespace host {

struct LwsEnvelope {
    std::unique_ptr<Envelope> envelope;  // null when it has no keys (its value is then 0)
    std::vector<size_t> key_lines;       // the line of each key
};

// Reads the envelope block that must open on the line after `owner` (a "Channel" line, or a
// setting given as "(envelope)"); `what` names that line in messages. With `q` null the keys'
// values are only read (the caller checks them once it can: a zoom factor's focal length
// depends on the film height).
LwsEnvelope read_lws_envelope(LwsLines& lines, const LwsLine& owner, const std::string& what, const Quantity* q);

// A number checked against a quantity's bounds: refused at `line`, naming `what`.
double lws_checked(double x, const Quantity& q, size_t line, const std::string& what);

// Multiplies an envelope's values by `k`: its keys' values, the Hermite and Bezier tangents
// and the two-dimensional Bezier value offsets (TCB parameters and times are unchanged), so
// that it gives k times what it gave at every time.
void scale_values(Envelope& envelope, double k);

}  // namespace host
