// Envelopes: a channel's keys over time, and their value at any time as the host application
// evaluates them (its span shapes and its behaviours before the first key and after the last).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

// The shape of the span that ends at a key, numbered as in the host's scene files. A first
// key's shape shapes no span, but still says how its outgoing tangent is found.
enum class SpanShape : int32_t {
    Tcb = 0,       // Kochanek-Bartels: tension, continuity, bias
    Hermite = 1,   // given incoming and outgoing tangents
    Bezier = 2,    // the older one-dimensional kind, read as Hermite
    Linear = 3,
    Stepped = 4,   // holds the previous key's value up to this key
    Bezier2D = 5,  // handles in time and value
};

// What an envelope gives before its first key (pre) and after its last (post), numbered as in
// the host's scene files.
enum class Behavior : int32_t {
    Reset = 0,         // 0
    Constant = 1,      // the end key's value
    Repeat = 2,        // the keys again, period after period
    Oscillate = 3,     // the keys again, every other period backwards
    OffsetRepeat = 4,  // repeat, each period shifted by the last value minus the first
    Linear = 5,        // the end span's slope, continued
};

struct Key {
    double time = 0;
    double value = 0;
    // A key made without a shape takes the host's default: TCB with tension, continuity and
    // bias 0.
    SpanShape shape = SpanShape::Tcb;
    // P1..P6 in the order of the host's files (params[0] is P1). TCB: tension, continuity, bias
    // = P1, P2, P3. Hermite and Bezier: incoming and outgoing tangent = P4, P5 (value per unit
    // of the span's parameter). Two-dimensional Bezier: incoming handle's time and value
    // offsets = P1, P2, outgoing handle's = P3, P4 (seconds and the channel's unit).
    std::array<double, 6> params{};
};

// An envelope: keys sorted by time, and the behaviours outside them. Finding, creating and
// evaluating take time logarithmic in the number of keys; evaluating allocates nothing.
struct Envelope {
    // Keys are held by pointer: the module holds them as handles, so they never move.
    std::vector<std::unique_ptr<Key>> keys;
    Behavior pre = Behavior::Constant;
    Behavior post = Behavior::Constant;

    Envelope() = default;
    Envelope(const Envelope& other);  // copies the keys and behaviours
    Envelope& operator=(const Envelope& other);
    // The key at exactly `time`, or null.
    Key* find(double time);
    // A new key of the default shape, after any key at the same time.
    Key* create(double time, double value);
    // Adds a key after every other (its time not earlier than the last key's): a reader's
    // keys, sorted first.
    void append(double time, double value);
    void append(const Key& key);
    // The value at `time`; false (and `value` untouched) when there are no keys. Finite keys
    // give a finite value at every time.
    bool evaluate(double time, double& value) const;
};

}  // namespace host
