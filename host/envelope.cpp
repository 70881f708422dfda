#include "host/envelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

Envelope::Envelope(const Envelope& other) : pre(other.pre), post(other.post) {
    keys.reserve(other.keys.size());
    for (const auto& k : other.keys) keys.push_back(std::make_unique<Key>(*k));
}

Envelope& Envelope::operator=(const Envelope& other) {
    if (this != &other) {
        Envelope copy(other);
        keys = std::move(copy.keys);
        pre = other.pre;
        post = other.post;
    }
    return *this;
}

namespace {

using Keys = std::vector<std::unique_ptr<Key>>;

// The first key later than `time`.
template <typename List>
auto first_after(List& keys, double time) {
    return std::upper_bound(keys.begin(), keys.end(), time, [](double t, const auto& k) { return t < k->time; });
}

}  // namespace

Key* Envelope::find(double time) {
    const auto it = first_after(keys, time);
    return it != keys.begin() && (*(it - 1))->time == time ? (it - 1)->get() : nullptr;
}

Key* Envelope::create(double time, double value) {
    auto key = std::make_unique<Key>(Key{time, value});
    Key* raw = key.get();
    keys.insert(first_after(keys, time), std::move(key));
    return raw;
}

void Envelope::append(double time, double value) { append(Key{time, value}); }

void Envelope::append(const Key& key) { keys.push_back(std::make_unique<Key>(key)); }

namespace {

// A two-dimensional Bezier handle's time offset smaller than this in size counts as this, so
// the slope it gives a neighbouring span stays finite. A zero offset points the way the handle
// should: forward for an outgoing handle, backward for an incoming one.
constexpr double kMinHandleTime = 1e-5;

double handle_time(double offset, double direction) {
    if (std::fabs(offset) >= kMinHandleTime) return offset;
    return std::copysign(kMinHandleTime, offset != 0 ? offset : direction);
}

// The tangent leaving keys[i] toward keys[i + 1], in value per unit of that span's parameter
// u (0 at keys[i], 1 at keys[i + 1]), found by keys[i]'s own shape. A stepped key is a
// neighbour as a linear one is; a shape the host does not number is read as TCB.
double outgoing(const Keys& k, size_t i) {
    const Key& a = *k[i];
    const Key& b = *k[i + 1];
    const Key* prev = i > 0 ? k[i - 1].get() : nullptr;
    const double span = b.time - a.time, d = b.value - a.value;
    const double scale = prev ? span / (b.time - prev->time) : 1.0;
    switch (a.shape) {
        case SpanShape::Hermite:
        case SpanShape::Bezier: return scale * a.params[4];
        case SpanShape::Linear:
        case SpanShape::Stepped: return prev ? scale * (a.value - prev->value + d) : d;
        case SpanShape::Bezier2D: return a.params[3] * span / handle_time(a.params[2], 1.0);
        case SpanShape::Tcb:
        default: {
            const double tension = a.params[0], continuity = a.params[1], bias = a.params[2];
            const double from_next = (1 - tension) * (1 - continuity) * (1 - bias);
            if (!prev) return from_next * d;
            const double from_prev = (1 - tension) * (1 + continuity) * (1 + bias);
            return scale * (from_prev * (a.value - prev->value) + from_next * d);
        }
    }
}

// The tangent arriving at keys[j] from keys[j - 1], in the same unit, by keys[j]'s own shape.
// Only TCB, Hermite and Bezier keys end a span drawn with it; a two-dimensional Bezier key's
// is its incoming handle's slope (a linear behaviour continues it).
double incoming(const Keys& k, size_t j) {
    const Key& a = *k[j - 1];
    const Key& b = *k[j];
    const Key* next = j + 1 < k.size() ? k[j + 1].get() : nullptr;
    const double span = b.time - a.time, d = b.value - a.value;
    const double scale = next ? span / (next->time - a.time) : 1.0;
    switch (b.shape) {
        case SpanShape::Hermite:
        case SpanShape::Bezier: return scale * b.params[3];
        case SpanShape::Bezier2D: return b.params[1] * span / handle_time(b.params[0], -1.0);
        default: {
            const double tension = b.params[0], continuity = b.params[1], bias = b.params[2];
            const double from_prev = (1 - tension) * (1 - continuity) * (1 + bias);
            if (!next) return from_prev * d;
            const double from_next = (1 - tension) * (1 + continuity) * (1 - bias);
            return scale * (from_next * (next->value - b.value) + from_prev * d);
        }
    }
}

double hermite(double u, double a, double b, double out, double in) {
    const double u2 = u * u, u3 = u2 * u;
    const double h2 = 3 * u2 - 2 * u3, h1 = 1 - h2, h4 = u3 - u2, h3 = h4 - u2 + u;
    return h1 * a + h2 * b + h3 * out + h4 * in;
}

double cubic(double p0, double p1, double p2, double p3, double s) {
    const double r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

double cubic_slope(double p0, double p1, double p2, double p3, double s) {
    const double r = 1 - s;
    return 3 * (r * r * (p1 - p0) + 2 * r * s * (p2 - p1) + s * s * (p3 - p2));
}

// A handle (time offset `dt` into the span, value offset `dv`) kept within the span's time:
// a longer one is shortened along its own direction (its key's slope kept), one pointing out
// of the span lies on its key. With both handles' times within the span, the curve's time
// never runs backward, so each time has one value.
void fit_handle(double span, double& dt, double& dv) {
    if (dt > span) {
        dv *= span / dt;
        dt = span;
    } else if (!(dt >= 0)) {
        dt = dv = 0;
    }
}

// The span from keys[j - 1] to keys[j] as a cubic Bezier in (time, value), at `local` seconds
// after keys[j - 1]. The curve's parameter at that time is found by Newton's method, kept to
// a shrinking bracket by bisection wherever a step would leave it, to 1e-9 s (a billionth of
// the span for spans shorter than a second).
double bezier_span(const Keys& k, size_t j, double local) {
    const Key& a = *k[j - 1];
    const Key& b = *k[j];
    const double span = b.time - a.time;
    double out_t = span / 3, out_v = 0;
    if (a.shape == SpanShape::Bezier2D) {
        out_t = a.params[2];
        out_v = a.params[3];
    } else {
        out_v = outgoing(k, j - 1) / 3;
    }
    double in_t = -b.params[0], in_v = b.params[1];
    fit_handle(span, out_t, out_v);
    fit_handle(span, in_t, in_v);
    const double x1 = out_t, x2 = span - in_t;
    const double tolerance = 1e-9 * std::min(1.0, span);
    double lo = 0, hi = 1, s = local / span;
    for (int i = 0; i < 100; ++i) {
        const double miss = cubic(0, x1, x2, span, s) - local;
        if (std::fabs(miss) <= tolerance) break;
        (miss < 0 ? lo : hi) = s;
        double next = s - miss / cubic_slope(0, x1, x2, span, s);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (next == s) break;  // the bracket is as narrow as doubles make it
        s = next;
    }
    return cubic(a.value, a.value + out_v, b.value + in_v, b.value, s);
}

// `v` where it is finite; a value beyond a double's range saturates at the largest double,
// and a value the arithmetic lost (infinity minus infinity) is `fallback`.
double finite_or(double v, double fallback) {
    if (std::isnan(v)) return fallback;
    if (std::isinf(v)) return std::copysign(std::numeric_limits<double>::max(), v);
    return v;
}

// The value at a time within the keys' range (a time past the last key, by rounding, is the
// last key's).
double value_within(const Keys& k, double time) {
    const size_t j = static_cast<size_t>(first_after(k, time) - k.begin());
    const Key& a = *k[j - 1];
    if (j == k.size() || a.time == time) return a.value;
    const Key& b = *k[j];
    const double u = (time - a.time) / (b.time - a.time);
    double v = 0;
    switch (b.shape) {
        case SpanShape::Stepped: return a.value;
        case SpanShape::Linear: v = a.value + u * (b.value - a.value); break;
        case SpanShape::Bezier2D: v = bezier_span(k, j, time - a.time); break;
        default: v = hermite(u, a.value, b.value, outgoing(k, j - 1), incoming(k, j)); break;
    }
    return finite_or(v, (1 - u) * a.value + u * b.value);
}

// The slope (value per second) at the first key (`start`) or the last, of the span it ends or
// begins. A stepped span is flat: a linear behaviour beside it holds the key's value.
double end_slope(const Keys& k, bool start) {
    const size_t j = start ? 1 : k.size() - 1;
    const Key& a = *k[j - 1];
    const Key& b = *k[j];
    const double span = b.time - a.time;
    if (!(span > 0)) return 0;
    switch (b.shape) {
        case SpanShape::Stepped: return 0;
        case SpanShape::Linear: return (b.value - a.value) / span;
        default: return (start ? outgoing(k, 0) : incoming(k, j)) / span;
    }
}

// Outside the keys' range, with at least two keys. Repeat, oscillate and offset repeat map the
// time into the range by whole periods (the range's length), counted from the first key: a
// period starts at its first key. When the range has no length, or the time is beyond a
// double's reach of it, they give the end key's value, as constant does.
double value_outside(const Envelope& e, double time) {
    const Keys& k = e.keys;
    const bool before = time < k.front()->time;
    const Behavior behaviour = before ? e.pre : e.post;
    const Key& end = before ? *k.front() : *k.back();
    const double first = k.front()->time, last = k.back()->time, period = last - first, offset = time - first;
    switch (behaviour) {
        case Behavior::Reset: return 0;
        case Behavior::Linear: return finite_or(end.value + end_slope(k, before) * (time - end.time), end.value);
        case Behavior::Repeat:
        case Behavior::OffsetRepeat:
        case Behavior::Oscillate: {
            if (!(period > 0) || !std::isfinite(offset)) return end.value;
            double phase = std::fmod(offset, period);
            if (phase < 0) phase += period;
            const double periods = std::round((offset - phase) / period);
            if (behaviour == Behavior::Oscillate && std::fmod(periods, 2) != 0) phase = period - phase;  // run backwards
            const double v = value_within(k, first + phase);
            const double rise = k.back()->value - k.front()->value;
            return behaviour == Behavior::OffsetRepeat ? finite_or(v + periods * rise, v) : v;
        }
        case Behavior::Constant:
        default: return end.value;
    }
}

}  // namespace

bool Envelope::evaluate(double time, double& value) const {
    if (keys.empty()) return false;
    if (keys.size() == 1) {
        value = keys.front()->value;
        return true;
    }
    if (std::isnan(time)) time = keys.front()->time;  // a time that is no number reads as the first key's
    if (time < keys.front()->time || time > keys.back()->time)
        value = value_outside(*this, time);
    else
        value = value_within(keys, time);
    return true;
}

}  // namespace host
