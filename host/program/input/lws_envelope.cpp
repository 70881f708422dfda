/*
 * Reads an envelope block from a scene's lines into an Envelope, checking every number where it is
 * read, and checks single values against a Quantity's bounds. read_lws_envelope takes the block's
 * opening line, then its key count, then Key lines, Behaviors lines and nested blocks until the
 * closing brace, refusing through lws_refuse on any fault. read_key parses one Key line and bounds
 * its time and the parameters its shape uses. lws_checked converts an accepted value by the
 * quantity's to_model, and scale_values multiplies the value-like parts of each key by a factor.
 */
#include "host/program/input/lws_envelope.h"

#include <cmath>

#include "host/program/limits.h"
#include "host/program/text/format.h"

namespace host {

namespace {

void within(double x, double bound, const char* unit, size_t line, const std::string& what) {
    // The bounds are symmetric and inclusive: with a bound of 10, both -10 and 10 pass, and 10.5
    // is refused.
    if (std::fabs(x) > bound)
        lws_refuse(line, what + ": must be from -" + plain(bound) + " to " + plain(bound) + unit + ", not " + plain(x));
}

Key read_key(const LwsLine& l, const std::string& what, const Quantity* q) {
    LwsWords w(l);
    Key k;
    const std::string about = what + ": the key's";
    k.value = w.number("Key");
    // With a quantity, the value is checked and converted to model units here; with `q` null, it
    // stays as written.
    if (q) k.value = lws_checked(k.value, *q, l.number, about + " value");
    k.time = w.number("Key");
    within(k.time, kMaxTime, " s", l.number, about + " time");
    // Shape numbers outside 0 to 5 are refused by integer() before the cast.
    k.shape = static_cast<SpanShape>(w.integer("Key: its shape", 0, 5));
    // All six parameters are read whatever the shape, so every Key line holds nine numbers.
    for (double& p : k.params) p = w.number("Key");
    w.finish("Key (a value, a time, a shape and six parameters)");
    // Only the parameters a shape uses are bounded: TCB's first three, the Hermite and Bezier
    // tangents at 3 and 4, and the 2D Bezier's two handles as time and value pairs at 0–1 and 2–3.
    switch (k.shape) {
        case SpanShape::Tcb:
            for (size_t i = 0; i < 3; ++i) within(k.params[i], kMaxShapeParameter, "", l.number, about + " tension, continuity or bias");
            break;
        case SpanShape::Hermite:
        case SpanShape::Bezier:
            for (size_t i = 3; i < 5; ++i) within(k.params[i], kMaxCoordinate, "", l.number, about + " tangent");
            break;
        case SpanShape::Bezier2D:
            for (size_t i = 0; i < 4; i += 2) {
                within(k.params[i], kMaxTime, " s", l.number, about + " handle time offset");
                within(k.params[i + 1], kMaxCoordinate, "", l.number, about + " handle value offset");
            }
            break;
        default: break;
    }
    return k;
}

}  // namespace

double lws_checked(double x, const Quantity& q, size_t line, const std::string& what) {
    const std::string unit = *q.unit ? std::string(" ") + q.unit : "";
    const std::string is = ", not " + plain(x);
    // For quantities that allow zero, 0 is returned as 0 whatever lo is; after that, negative
    // values and values between 0 and lo each get their own message. With lo 1, 0.5 gets "must be
    // 0 (no blur) or at least 1".
    if (q.zero_allowed && x == 0) return 0;
    if (q.zero_allowed && x < 0) lws_refuse(line, what + ": must not be negative" + is);
    if (q.zero_allowed && x < q.lo) lws_refuse(line, what + ": must be 0 (no blur) or at least " + plain(q.lo) + unit + is);
    if (x < q.lo) lws_refuse(line, what + ": must be at least " + plain(q.lo) + unit + is);
    if (x > q.hi) lws_refuse(line, what + ": must be at most " + plain(q.hi) + unit + is);
    // An accepted value is scaled into model units by to_model.
    return x * q.to_model;
}

LwsEnvelope read_lws_envelope(LwsLines& lines, const LwsLine& owner, const std::string& what, const Quantity* q) {
    LwsLine open;
    if (!lines.next(open) || !opens_block(open) || block_name(open) != "Envelope")
        lws_refuse(owner.number, what + ": an envelope block (\"{ Envelope\") must follow on the next line");
    LwsEnvelope out;
    LwsLine count;
    double n = -1;
    const bool more = lines.next(count);
    // The count must be a whole, non-negative number alone on its line: "3" passes, while "2.5" or
    // "3 4" is refused. The refusal is reported at the count's line, or at the opening line if no
    // line follows.
    if (!more || !count.rest.empty() || !lws_number(count.keyword, n) || n < 0 || n != std::floor(n))
        lws_refuse(more ? count.number : open.number, what + ": an envelope's first line is its number of keys");
    auto env = std::make_unique<Envelope>();
    for (LwsLine l; lines.next(l);) {
        if (closes_block(l)) {
            if (out.key_lines.size() != n)
                lws_refuse(open.number, what + ": the envelope says it has " + plain(n) + " keys but holds " +
                                            std::to_string(out.key_lines.size()));
            // An envelope with no keys is left null rather than empty.
            if (!out.key_lines.empty()) out.envelope = std::move(env);
            return out;
        }
        if (opens_block(l)) {
            lines.skip_block(l);
        } else if (l.keyword == "Key") {
            const Key k = read_key(l, what, q);
            // Key times must strictly increase, so a key at 1 s after another key at 1 s is
            // refused.
            if (!env->keys.empty() && !(k.time > env->keys.back()->time))
                lws_refuse(l.number, what + ": the key at " + plain(k.time) + " s is not after the key before it (at " +
                                         plain(env->keys.back()->time) + " s): keys come in time order, one at a time");
            env->append(k);
            out.key_lines.push_back(l.number);
        } else if (l.keyword == "Behaviors") {
            LwsWords w(l);
            env->pre = static_cast<Behavior>(w.integer("Behaviors: the behaviour before the first key", 0, 5));
            env->post = static_cast<Behavior>(w.integer("Behaviors: the behaviour after the last key", 0, 5));
        }
    }
    // Reached only when the lines run out before a closing brace.
    lws_refuse(open.number, what + ": the envelope opened here is not closed");
}

void scale_values(Envelope& e, double k) {
    for (auto& key : e.keys) {
        key->value *= k;
        switch (key->shape) {
            case SpanShape::Hermite:
            // Only the value-dimension parameters are scaled: 3 and 4 for Hermite and Bezier, 1
            // and 3 for the 2D Bezier. With k = 2, a key of value 1.5 and tangent 0.5 becomes 3
            // and 1.
            case SpanShape::Bezier: key->params[3] *= k, key->params[4] *= k; break;
            case SpanShape::Bezier2D: key->params[1] *= k, key->params[3] *= k; break;
            default: break;
        }
    }
}

}  // namespace host
