// The stand-in host's scene: one render camera, objects a ray can hit, viewports and a clock.
//
// Coordinates follow the host's conventions (transform.h): +Y up, a camera with no rotation
// looks along +Z, heading turns about Y (+Z toward +X), pitch about the turned X (+Z toward
// -Y), bank about the twice-turned Z. Distances are in metres, the focal length in millimetres.
//
// Items may move. Each number that can change over time is a channel: its envelope's value at
// the scene's time when it has keys, the number given otherwise. `Scene::set_time` poses the
// scene at a time: it writes every animated number, follows parents and targets, and places
// each object, so that the camera's and objects' plain fields always say where things stand
// now. Services that are asked about another time evaluate the channels at that time.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/envelope.h"
#include "host/transform.h"

namespace host {

class Bvh;

struct Channel {
    std::string name;
    std::unique_ptr<Envelope> envelope;  // null: the channel has no envelope
    // The values the channel may take: a spline that swings beyond them between keys, or a
    // behaviour that runs on past them, stops there.
    double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
    Channel(std::string n, std::unique_ptr<Envelope> e) : name(std::move(n)), envelope(std::move(e)) {}
    Channel(std::string n, double lo, double hi) : name(std::move(n)), low(lo), high(hi) {}
    Channel(const Channel& other);  // copies the envelope
    Channel& operator=(const Channel& other);
    Channel(Channel&&) = default;
    Channel& operator=(Channel&&) = default;
    bool keyed() const { return envelope && !envelope->keys.empty(); }
    // The envelope's value at `time`, within the channel's range, or `otherwise` without keys.
    double at(double time, double otherwise) const;
};

inline constexpr uint32_t kCameraDofFlag = 8;

// How an item moves: the nine channels of its position (X, Y, Z), rotation (heading, pitch,
// bank, radians) and scale (X, Y, Z), each with the value it has when not keyed; the item it
// moves with and the item it keeps pointing at (an object's index, or -1). A scene reader sets
// `driven`: then Scene::set_time poses the item from here. An item built by hand keeps its
// plain fields as they are set.
struct Motion {
    static constexpr double kMaxTurn = 17453.292519943295;  // a million degrees, in radians
    std::array<Channel, 9> channels{Channel{"Position.X", -1e9, 1e9},         Channel{"Position.Y", -1e9, 1e9},
                                    Channel{"Position.Z", -1e9, 1e9},         Channel{"Rotation.H", -kMaxTurn, kMaxTurn},
                                    Channel{"Rotation.P", -kMaxTurn, kMaxTurn}, Channel{"Rotation.B", -kMaxTurn, kMaxTurn},
                                    Channel{"Scale.X", 1e-6, 1e9},            Channel{"Scale.Y", 1e-6, 1e9},
                                    Channel{"Scale.Z", 1e-6, 1e9}};
    std::array<double, 9> base{0, 0, 0, 0, 0, 0, 1, 1, 1};
    int parent = -1;
    int target = -1;
    bool driven = false;
    // Its nine numbers at `t`.
    void at(double t, double out[9]) const;
    // Whether it changes over time by itself (keys; a parent or target may move it too).
    bool keyed() const;
};

struct Camera {
    std::string name = "Camera";
    // Where it stands now, in the world (posed from its motion when it moves).
    Vec3 position{0, 1, -5};
    double heading = 0, pitch = 0, bank = 0;  // radians
    double film_width = 0.036, film_height = 0.024;  // metres
    double focal_length = 50.0;  // millimetres, now
    double f_stop = 2.8;         // now
    double focal_distance = 5.0;  // metres, when there is no focal-distance envelope
    uint32_t flags = 0;
    // The channels the module walks ("Channel Info 2"): the motion's position and rotation
    // channels, and "FocalDistance" with an envelope when the scene gives one.
    std::vector<Channel> channels;
    // The lens's animated numbers, which the module reads through "LW Camera Info 9".
    Channel f_stop_channel{"LensFStop", 0, 1000};
    Channel focal_length_channel{"FocalLength", 0.1, 10000};
    // How it moves (its scale stays 1). `position`, `heading`, `pitch` and `bank` are where that
    // puts it now, in the world.
    Motion motion;

    // Adds the usual motion channels and, with `focal_envelope`, a "FocalDistance" channel
    // with an (empty) envelope.
    void add_standard_channels(bool focal_envelope);
    Envelope* focal_envelope();
    const Envelope* focal_envelope() const;
    Channel* channel(const char* name);
    const Channel* channel(const char* name) const;
    // The focal-distance envelope's value at `time` (never below a micrometre: a spline that
    // overshoots below it holds there), else `focal_distance`.
    double focal_distance_at(double time) const;
    double focal_length_at(double time) const { return focal_length_channel.at(time, focal_length); }
    // Between keys never nearer 0 than f/0.5, unless exactly 0.
    double f_stop_at(double time) const;
    // Camera-to-world rotation applied to a direction, and its inverse (as it stands now).
    Vec3 to_world(Vec3 local) const;
    Vec3 to_local(Vec3 world) const;
};

struct Triangle {
    std::array<Vec3, 3> v;
};

struct Object {
    enum class Kind { Sphere, Box, Mesh, Null };
    Kind kind = Kind::Sphere;
    std::string name;
    // Its shape in its own coordinates: a sphere of `radius` and a box of `half_size` about its
    // origin; a mesh's triangles (and their hierarchy) as its file gives them. A null object
    // has no shape: it can be a parent or a target, and no ray hits it.
    double radius = 1.0;
    Vec3 half_size{1, 1, 1};
    std::vector<Triangle> triangles;
    std::string file;                 // mesh: the file it was read from
    std::shared_ptr<const Bvh> bvh;   // mesh: built by build_acceleration()
    Vec3 mesh_lo, mesh_hi;            // mesh: its triangles' bounds, found by build_acceleration()

    // Where it stands now: its pivot's position (in the world, or in its parent's
    // coordinates), rotation and scale; the pivot is the point of its own coordinates that
    // its position places and about which it turns and scales.
    Vec3 center;
    double heading = 0, pitch = 0, bank = 0;  // radians
    Vec3 scale{1, 1, 1};
    Vec3 pivot{};
    Motion motion;
    // Its own coordinates to the world's, and back, as it stands now: set by Scene::set_time
    // (and place()) for an object that turns, scales or follows a parent. Otherwise it is only
    // shifted, by `center - pivot`, and `placed` stays false.
    Affine world, local;
    bool placed = false;

    // Sets `world` and `local` from the fields (`parent_world`: its parent's, or null).
    void place(const Affine* parent_world = nullptr);
    // Its own point at `p`, in the world, as it stands now.
    Vec3 world_point(Vec3 p) const { return placed ? world.point(p) : p + center - pivot; }

    // Builds the mesh's hierarchy (meshes only); intersect uses it from then on.
    void build_acceleration();

    // The smallest axis-aligned box (in the world) that holds the object as it stands now; and
    // the one that holds its shape in its own coordinates.
    void bounds(Vec3& lo, Vec3& hi) const;
    void own_bounds(Vec3& lo, Vec3& hi) const;

    // The ray parameter t of the nearest surface point origin + t * direction in front of the
    // origin, or a negative value for a miss (a hit beyond the reach of a double is a miss).
    // With a unit direction t is the distance. A surface the ray starts on is not in front of
    // it: hits within `origin_tolerance` of the origin are passed over for the next surface.
    // The ray is carried into the object's own coordinates, where its shape is. Hits beyond
    // `far` (a nearer surface already found) are misses, and a mesh's search stops short of it.
    double intersect(Vec3 origin, Vec3 direction, double far = std::numeric_limits<double>::infinity()) const;
};

// How near the origin a hit is taken for the surface the ray starts on, in units of the
// direction: a nanometre, and a millionth of a millionth of the origin's largest coordinate
// (thousands of times the rounding of a double there).
double origin_tolerance(Vec3 origin, Vec3 direction);

struct Viewport {
    std::string name;
    int32_t type = 9;  // 9 looks through the camera
    int32_t width = 640, height = 480;
};

inline constexpr int32_t kViewTop = 1, kViewFront = 3, kViewPerspective = 5, kViewCamera = 9;

// The frames of the shot: frame n is at time n / per_second.
struct FrameRange {
    int first = 0, last = 48;
    double per_second = 24;
};

struct Scene {
    Camera camera;
    std::vector<Object> objects;
    std::vector<Viewport> viewports;
    double time = 0.0;
    FrameRange frames;

    // A camera view, a top view and a perspective view.
    void add_default_viewports();
    // The ray direction (unit) through pixel (px, py) of a camera viewport.
    Vec3 pixel_ray(const Viewport& vp, double px, double py) const;

    // Poses the scene at `t` (pose.cpp): the time, and where everything stands then.
    void set_time(double t);
    // Whether anything a ray can meet, or the camera's view, changes over time (the focus and
    // the f-stop aside).
    bool moves() const;
    // An item's world transform at `t`, its parents followed, from the channels (the object's
    // index, or -1 for the camera). Allocates nothing.
    Affine world_at(int object, double t) const;
    // An item (an object's index, or -1 for the camera) on a loop of parents, or -2 when the
    // parents run in no loop.
    int parent_loop() const;

private:
    void numbers_at(int item, double t, double n[9], Vec3& pivot) const;
    Affine chain_at(int item, double t, bool aim_first) const;
};

Object make_sphere(const std::string& name, Vec3 center, double radius);
Object make_box(const std::string& name, Vec3 center, Vec3 half_size);
// A closed triangle mesh of a box, as a mesh object.
Object make_box_mesh(const std::string& name, Vec3 center, Vec3 half_size);

}  // namespace host
