/*
 * Parses an IFF object file's bytes into layers of points and triangle indices, which are then
 * expanded into triangles. read_lwo_bytes opens the form, refuses any form type but LWO2 or LWOB,
 * and passes each chunk from IffChunks to an LwoParser. The parser handles PNTS, POLS and LAYR and
 * skips every other chunk. It keeps the object being built and running totals of points and
 * triangles over all layers, and checks those totals against LwoLimits before anything is added.
 * Reading stops at the first refusal, and `out` is assigned only when the whole file has been
 * read; find_layer, layer_triangles and object_triangles then work on the finished object.
 */
#include "host/program/input/lwo_reader.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "host/program/input/iff.h"
#include "host/program/input/source.h"
#include "host/program/input/triangulate.h"
#include "host/program/limits.h"
#include "host/program/text/format.h"

namespace host {

namespace {

// Where a coordinate is refused: "" when it is finite and within the scene's extent.
const char* bad_coordinate(const float (&c)[3]) {
    // Every component is tested for finiteness before any is tested for range, so a NaN or an
    // infinity gets its own message even when another component is merely too large.
    for (const float x : c)
        if (!std::isfinite(x)) return "is not a finite number";
    for (const float x : c)
        if (!(std::fabs(static_cast<double>(x)) <= kMaxCoordinate)) return "lies beyond 1e9 m from the object's origin";
    // An empty string means accepted; callers test its first character.
    return "";
}

// Holds the object being built for one file: chunk is called once for each chunk in file order,
// and take is called once after the last.
class LwoParser {
public:
    // `name_` keeps a reference to `name`, and `bytes_` a view of `bytes`, so both must outlive
    // the parser; `lwob` selects the older polygon layout and turns LAYR off.
    LwoParser(std::string_view bytes, const std::string& name, bool lwob, const LwoLimits& limits)
        : bytes_(bytes), name_(name), lwob_(lwob), limits_(limits) {}

    bool chunk(const IffChunk& c, std::string& error) {
        if (c.id == "PNTS") return points(c, error);
        if (c.id == "POLS") return lwob_ ? old_polygons(c, error) : polygons(c, error);
        // In an LWOB file, LAYR falls through to the skip below, so all of that file's points and
        // polygons go to one layer.
        if (c.id == "LAYR" && !lwob_) return layer_chunk(c, error);
        return true;  // surfaces, tags, maps, envelopes, images: nothing a focus needs
    }

    // Moves the object out and leaves the parser's copy moved-from, so call it once, after the
    // last chunk.
    LwoObject take() { return std::move(object_); }

private:
    // Always returns false, so callers can write `return fail(...)`; the message names the file,
    // the byte offset and the chunk's id.
    bool fail(size_t offset, const IffChunk& c, const std::string& what, std::string& error) const {
        error = iff_error(name_, offset, c.id, what);
        return false;
    }

    // The layer being read: points or polygons before any LAYR start layer 0.
    bool current(const IffChunk& c, std::string& error) {
        if (!object_.layers.empty()) return true;
        // The implicit layer 0 counts towards the same layer limit as a LAYR.
        return add_layer(c, error);
    }

    bool add_layer(const IffChunk& c, std::string& error) {
        // The count is checked before emplace_back, so with a layer limit of 0 even the implicit
        // first layer is refused.
        if (object_.layers.size() >= limits_.layers)
            return fail(c.offset, c, "more than " + std::to_string(limits_.layers) + " layers (the most an object may hold)", error);
        object_.layers.emplace_back();
        return true;
    }

    bool layer_chunk(const IffChunk& c, std::string& error) {
        IffData d(bytes_, c);
        uint16_t number = 0, flags = 0;
        float pivot[3];
        // The number (2 bytes), flags (2) and pivot (3 × 4) take 16 bytes; a shorter chunk is
        // refused before any layer is added.
        if (!d.u2(number) || !d.u2(flags) || !d.f4x3(pivot))
            return fail(c.offset, c, "a layer of " + std::to_string(c.size) + " bytes; its number, flags and pivot take 16", error);
        const char* bad = bad_coordinate(pivot);
        // The pivot starts 4 bytes into the chunk's data, after the number and the flags.
        if (*bad) return fail(c.data + 4, c, std::string("the layer's pivot ") + bad, error);
        // The pivot is checked before the layer is added, so a refused LAYR leaves the layer count
        // unchanged.
        if (!add_layer(c, error)) return false;
        LwoLayer& layer = object_.layers.back();
        layer.number = number;
        layer.flags = flags;
        layer.pivot = {pivot[0], pivot[1], pivot[2]};
        // The result of reading the name is not checked, so a LAYR that ends right after its pivot
        // is accepted.
        d.s0(layer.name);
        uint16_t parent = 0;
        // A parent of 0xFFFF, or no bytes left to read one, leaves `parent` empty.
        if (d.u2(parent) && parent != 0xFFFF) layer.parent = parent;
        return true;
    }

    bool points(const IffChunk& c, std::string& error) {
        // Each point is three 4-byte floats: a 36-byte chunk holds 3 points, and a 40-byte one is
        // refused.
        if (c.size % 12 != 0)
            return fail(c.offset, c, std::to_string(c.size) + " bytes are not a whole number of points (12 bytes each)", error);
        const size_t count = c.size / 12;
        // Comparing count with the room left, instead of adding it to the total, cannot overflow;
        // points_ grows only after this check, so it never exceeds the limit and the subtraction
        // cannot wrap.
        if (count > limits_.points - points_)
            return fail(c.offset, c, "more than " + std::to_string(limits_.points) + " points (the most an object may hold)", error);
        if (!current(c, error)) return false;
        points_ += count;
        std::vector<Vec3>& out = object_.layers.back().points;
        // Reserved at the layer's first points only: reserving for each of many small chunks
        // would copy the points again each time.
        if (out.empty()) out.reserve(count);
        IffData d(bytes_, c);
        float p[3];
        // The size check above makes this loop stop exactly at the chunk's end.
        while (d.f4x3(p)) {
            const char* bad = bad_coordinate(p);
            // offset() is past the point just read, so subtracting 12 gives that point's first
            // byte; the point's index counts this layer's points from earlier PNTS chunks as well.
            if (*bad) return fail(d.offset() - 12, c, "point " + std::to_string(out.size()) + " " + bad, error);
            out.push_back({p[0], p[1], p[2]});
        }
        return true;
    }

    bool polygons(const IffChunk& c, std::string& error) {
        IffData d(bytes_, c);
        std::string_view type;
        // An LWO2 POLS chunk starts with a 4-byte type id.
        if (!d.id(type)) return fail(c.offset, c, "the chunk ends before its polygons' type", error);
        // Chunks of other types are skipped whole, without creating a layer.
        if (type != "FACE" && type != "PTCH" && type != "SUBD") return true;  // curves, metaballs, bones: not surfaces
        if (!current(c, error)) return false;
        // Each polygon starts with a 2-byte count word; for example, 0x8004 masked gives 4
        // corners.
        for (uint16_t count = 0; d.u2(count);)
            if (!polygon(d, c, count & 0x3FF, error)) return false;  // the high 6 bits are flags
        // The loop stops when fewer than 2 bytes remain: 0 left is a clean end, and 1 stray byte
        // is refused here.
        return d.left() == 0 || fail(d.offset(), c, "a polygon's corner count runs past the end of the chunk", error);
    }

    // The older format's polygons: each a corner count, the corners, and a surface number; a
    // negative surface number is followed by a count of detail polygons, laid out the same way
    // after it, which are read as polygons like the rest.
    bool old_polygons(const IffChunk& c, std::string& error) {
        IffData d(bytes_, c);
        // There is no type id in this layout, and a layer is created even for an empty chunk.
        if (!current(c, error)) return false;
        for (uint16_t count = 0; d.u2(count);) {
            // LWOB corner counts are used as read, with no flag bits masked off.
            if (!polygon(d, c, count, error)) return false;
            int16_t surface = 0;
            uint16_t details = 0;
            // Only a negative surface number carries a detail count; the detail polygons after it
            // are taken by the loop's next turns.
            if (!d.i2(surface) || (surface < 0 && !d.u2(details)))
                return fail(d.offset(), c, "a polygon's surface number runs past the end of the chunk", error);
        }
        return d.left() == 0 || fail(d.offset(), c, "a polygon's corner count runs past the end of the chunk", error);
    }

    // One polygon's corners (its count just read); its triangles go to the current layer.
    bool polygon(IffData& d, const IffChunk& c, uint32_t count, std::string& error) {
        // `start` is the polygon's count word, 2 bytes before its first corner, so that messages
        // point at the start of the polygon.
        const size_t start = d.offset() - 2;
        if (count == 0) return fail(start, c, "a polygon of no corners", error);
        // Polygons always go to the last layer; both callers have made sure one exists through
        // current().
        LwoLayer& layer = object_.layers.back();
        // indices_ is reused from polygon to polygon, so each polygon does not allocate a new
        // buffer.
        indices_.clear();
        for (uint32_t k = 0; k < count; ++k) {
            const size_t at = d.offset();
            uint32_t i = 0;
            uint16_t old = 0;
            // LWOB corners are 2-byte indices; LWO2 corners are read with vx.
            if (!(lwob_ ? d.u2(old) : d.vx(i)))
                return fail(start, c, "a polygon of " + std::to_string(count) + " corners runs past the end of the chunk", error);
            if (lwob_) i = old;
            // Indices are checked only against the points read so far in this layer, so a layer's
            // polygons must come after its points; for example, index 5 in a layer of 5 points is
            // refused.
            if (i >= layer.points.size())
                return fail(at, c, "a polygon refers to point " + std::to_string(i) + " but its layer has " +
                                       std::to_string(layer.points.size()) + " points", error);
            indices_.push_back(i);
        }
        return cut(layer, start, c, error);
    }

    // Cuts the polygon in `indices_` into the layer's triangles; points and lines make none.
    bool cut(LwoLayer& layer, size_t start, const IffChunk& c, std::string& error) {
        const size_t n = indices_.size();
        // Polygons of one or two corners are accepted but add no triangles and do not count
        // towards the triangle limit.
        if (n < 3) return true;
        // An n-corner polygon is charged n - 2 triangles before it is cut, so a pentagon needs
        // room for 3.
        if (n - 2 > limits_.triangles - triangles_)
            return fail(start, c, "the polygons make more than " + std::to_string(limits_.triangles) +
                                      " triangles (the most an object may hold)", error);
        triangles_ += n - 2;
        // A triangle is stored directly, without copying its corners or calling the triangulator.
        if (n == 3) {
            layer.triangles.push_back({indices_[0], indices_[1], indices_[2]});
            return true;
        }
        corners_.clear();
        // The triangulator is given positions copied in polygon order; the corner numbers it
        // returns index into this copy and are mapped back through indices_ below.
        for (const uint32_t i : indices_) corners_.push_back(layer.points[i]);
        cut_.clear();
        if (!triangulate_corners(corners_, cut_))
            return fail(start, c, "a concave polygon of " + std::to_string(n) + " corners; concave polygons of more than " +
                                      std::to_string(kMaxConcaveCorners) + " corners are not read", error);
        for (const CornerTriangle& t : cut_) layer.triangles.push_back({indices_[t[0]], indices_[t[1]], indices_[t[2]]});
        return true;
    }

    std::string_view bytes_;
    const std::string& name_;
    bool lwob_;
    LwoLimits limits_;
    LwoObject object_;
    // Counted over all layers, because the limits apply to the whole object.
    size_t points_ = 0, triangles_ = 0;  // in the whole file
    std::vector<uint32_t> indices_;      // of the polygon being read
    // Scratch buffers kept between polygons so that their capacity is reused.
    std::vector<Vec3> corners_;
    std::vector<CornerTriangle> cut_;
};

}  // namespace

bool read_lwo_bytes(const std::string& bytes, const std::string& name, LwoObject& out, std::string& error,
                    const LwoLimits& limits) {
    IffChunk form;
    if (!open_form(bytes, name, form, error)) return false;
    // LXOB is tested first so that it gets its own message; any other id that is not LWO2 or LWOB
    // is refused at byte 8, where an IFF form's type stands.
    if (form.id == "LXOB") {
        error = iff_error(name, 8, "FORM", "the form's type is LXOB: a modelling program's file, not an object file the host reads (LWO2 or LWOB)");
        return false;
    }
    if (form.id != "LWO2" && form.id != "LWOB") {
        error = iff_error(name, 8, "FORM", "the form's type is \"" + iff_id_text(form.id) + "\", not an object file (LWO2 or LWOB)");
        return false;
    }
    LwoParser parser(bytes, name, form.id == "LWOB", limits);
    IffChunks chunks(bytes, name, form);
    IffChunk c;
    // next returns false both at a normal end and on a malformed chunk, so error is cleared first
    // and an empty error after the loop means a normal end.
    error.clear();
    while (chunks.next(c, error))
        if (!parser.chunk(c, error)) return false;
    if (!error.empty()) return false;
    // `out` is assigned only here, after every chunk has been accepted.
    out = parser.take();
    return true;
}

bool read_lwo(const std::string& path, LwoObject& out, std::string& error) {
    std::string bytes;
    if (!read_bytes(path, bytes, error)) return false;
    return read_lwo_bytes(bytes, path == kStandardInput ? "standard input" : path, out, error);
}

const LwoLayer* find_layer(const LwoObject& object, uint32_t scene_layer, const std::string& name, std::string& error) {
    // Scene layers count from 1 and file layers from 0; widening to uint32_t before adding 1 keeps
    // number 65535 from wrapping to 0. If numbers repeat, the first match wins.
    for (const LwoLayer& layer : object.layers)
        if (uint32_t{layer.number} + 1 == scene_layer) return &layer;
    // The message lists the distinct scene numbers, sorted: file layers numbered 0, 2 and 2 are
    // listed as "1, 3".
    std::vector<uint32_t> have;
    for (const LwoLayer& layer : object.layers) have.push_back(uint32_t{layer.number} + 1);
    std::sort(have.begin(), have.end());
    have.erase(std::unique(have.begin(), have.end()), have.end());
    std::string known;
    // At most 8 numbers are listed: with 11 distinct ones, the text ends "and 3 more".
    const size_t shown = std::min<size_t>(have.size(), 8);
    for (size_t i = 0; i < shown; ++i) known += (i ? ", " : "") + std::to_string(have[i]);
    if (have.size() > shown) known += " and " + std::to_string(have.size() - shown) + " more";
    error = one_line(name + ": has no layer " + std::to_string(scene_layer) +
                     (have.empty() ? " (the file holds no layers)" : " (LoadObjectLayer loads its layers as " + known + ")"));
    return nullptr;
}

std::vector<Triangle> layer_triangles(const LwoLayer& layer) {
    std::vector<Triangle> out;
    out.reserve(layer.triangles.size());
    // Indices are expanded into positions; each was checked against the layer's points when it was
    // read.
    for (const auto& t : layer.triangles) out.push_back({{layer.points[t[0]], layer.points[t[1]], layer.points[t[2]]}});
    return out;
}

std::vector<Triangle> object_triangles(const LwoObject& object) {
    size_t n = 0;
    // Sums the triangles of all layers first so that `out` is allocated once.
    for (const LwoLayer& layer : object.layers) n += layer.triangles.size();
    std::vector<Triangle> out;
    out.reserve(n);
    for (const LwoLayer& layer : object.layers)
        for (const auto& t : layer.triangles) out.push_back({{layer.points[t[0]], layer.points[t[1]], layer.points[t[2]]}});
    return out;
}

}  // namespace host
