/*
 * Reads scene numbers that are either constant or keyed over time. animated decides by JSON type:
 * a non-object goes through quantity to a plain value and clears the channel's envelope. An object
 * is read as an envelope: read_keys reads its keys, sorts them and appends them, and its optional
 * "pre" and "post" names map through kBehaviors. Every key value is bounded the same way a plain
 * number is, and a key's shape name decides which extra members read_key takes. Each Fields reader
 * has finish called after its last take.
 */
#include "host/program/input/envelope_json.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace host {

namespace {

// A name a file may write, and the integer code that read_key or animated casts to the enum.
struct Named {
    const char* name;
    int32_t code;
};
// Each code is cast directly with static_cast to SpanShape in read_key.
constexpr Named kShapes[] = {{"tcb", 0}, {"hermite", 1}, {"linear", 3}, {"stepped", 4}, {"bezier", 5}};
constexpr Named kBehaviors[] = {{"reset", 0}, {"constant", 1}, {"repeat", 2}, {"oscillate", 3}, {"offset_repeat", 4},
                                {"linear", 5}};

// Compares the text of `v` with each name and returns the matching code. The list of accepted
// names is built during the same search, so a miss reports them all, e.g. unknown shape "cubic"
// (tcb, hermite, linear, stepped, bezier).
template <size_t N>
int32_t named(const json::Value& v, const std::string& path, const Named (&names)[N], const char* what) {
    const std::string t = text(v, path);
    std::string all;
    for (const Named& n : names) {
        if (t == n.name) return n.code;
        all += std::string(all.empty() ? "" : ", ") + n.name;
    }
    refuse(v, path, "unknown " + std::string(what) + " \"" + t + "\" (" + all + ")");
}

// A value offset, tangent or handle: finite and bounded, in the quantity's unit.
double offset(const json::Value& v, const std::string& path, const Quantity& q) {
    // Bounded to plus or minus kMaxCoordinate in the quantity's file unit, then scaled to the
    // model's unit like a key's value. It ignores q.lo, so negative tangents and handles pass.
    return bounded(v, path, -kMaxCoordinate, kMaxCoordinate, false, q.unit) * q.to_model;
}

// "time" and "value" are required and "shape" is optional. The parameters read depend on the
// shape: tcb fills params 0 to 2, hermite fills 3 and 4, and bezier fills 0 to 3 as two (time,
// value) pairs. Members that belong to another shape are not taken, so a "tension" on a linear key
// is left for finish.
Key read_key(const json::Value& v, const std::string& path, const Quantity& q) {
    Fields k(v, path);
    Key key;
    key.time = bounded(k.need("time", "a key"), k.path("time"), -kMaxTime, kMaxTime, false, "s");
    key.value = quantity(k.need("value", "a key"), k.path("value"), q);
    if (auto* s = k.take("shape")) key.shape = static_cast<SpanShape>(named(*s, k.path("shape"), kShapes, "shape"));
    // The switch runs after the optional shape has been read, so a key without "shape" follows the
    // branch of Key's default shape.
    switch (key.shape) {
        case SpanShape::Tcb: {
            const char* names[3] = {"tension", "continuity", "bias"};
            for (size_t i = 0; i < 3; ++i)
                if (auto* p = k.take(names[i]))
                    key.params[i] = bounded(*p, k.path(names[i]), -kMaxShapeParameter, kMaxShapeParameter, false, "");
            break;
        }
        case SpanShape::Hermite:
            if (auto* p = k.take("in")) key.params[3] = offset(*p, k.path("in"), q);
            if (auto* p = k.take("out")) key.params[4] = offset(*p, k.path("out"), q);
            break;
        case SpanShape::Bezier2D:
            // "in" fills params 0 and 1, and "out" fills 2 and 3. The time part is bounded by
            // kMaxTime in seconds and is not scaled.
            for (const auto& [name, first] : {std::pair<const char*, size_t>{"in", 0}, {"out", 2}})
                if (auto* p = k.take(name)) {
                    const auto& a = array_of(*p, k.path(name), 2, "numbers: a time offset (s) and a value offset");
                    key.params[first] = bounded(a[0], k.path(name) + "/0", -kMaxTime, kMaxTime, false, "s");
                    key.params[first + 1] = offset(a[1], k.path(name) + "/1", q);
                }
            break;
        default: break;
    }
    k.finish();
    return key;
}

}  // namespace

// When zero is allowed, bounded is given 0 as the lower limit, and values between 0 and q.lo are
// refused afterwards. With a q.lo of 0.5: 0 passes, 0.3 is refused and 0.7 passes.
double quantity(const json::Value& v, const std::string& path, const Quantity& q) {
    const double x = bounded(v, path, q.zero_allowed ? 0 : q.lo, q.hi, false, q.unit);
    if (q.zero_allowed && x != 0 && x < q.lo) refuse(v, path, "must be 0 (no blur) or at least " + shown(q.lo));
    return x * q.to_model;
}

void read_keys(const json::Value& keys, const std::string& path, const Quantity& q, Envelope& e) {
    const auto& list = array(keys, path, "keys");
    if (list.empty()) refuse(keys, path, "an envelope needs at least one key");
    std::vector<std::pair<Key, size_t>> read;
    read.reserve(list.size());
    // Each key is paired with its index in the file, so a refusal after sorting can still point to
    // the file's position.
    for (size_t i = 0; i < list.size(); ++i) read.push_back({read_key(list[i], path + "/" + std::to_string(i), q), i});
    // Sorted by time (in n log n, however many keys), a repeated time shows as two neighbours;
    // the key refused is the first in the file whose time an earlier key has.
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first.time < b.first.time; });
    // list.size() means no repeat. Because the sort is stable, each equal pair keeps file order,
    // and its second member is the later key. Times [2, 0, 2, 0] sort to index pairs (1, 3) and
    // (0, 2), so the result is min(3, 2) = 2.
    size_t repeat = list.size();
    for (size_t i = 1; i < read.size(); ++i)
        if (read[i].first.time == read[i - 1].first.time) repeat = std::min(repeat, read[i].second);
    // The key at `repeat` was read successfully, so its "time" member is present.
    if (repeat < list.size())
        refuse(*list[repeat].find("time"), path + "/" + std::to_string(repeat) + "/time", "two keys at the same time");
    // Keys are appended in time order, and a tie is refused before any key reaches the envelope.
    for (const auto& r : read) e.append(r.first);
}

void animated(const json::Value& v, const std::string& path, const Quantity& q, double& value, Channel& channel) {
    if (v.type != json::Value::Type::Object) {
        value = quantity(v, path, q);
        channel.envelope.reset();
        return;
    }
    Fields f(v, path);
    // A new envelope is filled, and channel.envelope is assigned only after every key and
    // behaviour has been read.
    auto env = std::make_unique<Envelope>();
    read_keys(f.need("keys", "an envelope"), f.path("keys"), q, *env);
    if (auto* p = f.take("pre")) env->pre = static_cast<Behavior>(named(*p, f.path("pre"), kBehaviors, "behaviour"));
    if (auto* p = f.take("post")) env->post = static_cast<Behavior>(named(*p, f.path("post"), kBehaviors, "behaviour"));
    f.finish();
    channel.envelope = std::move(env);
}

}  // namespace host
