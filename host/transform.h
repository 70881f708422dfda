// Where the scene's items stand: points and directions, and the affine maps that carry an
// item's own coordinates into the world's (a 3x3 part and a shift: p' = L p + t).
//
// Rotations follow the host's order and senses: bank about Z first, then pitch about X (+Z
// toward -Y), then heading about Y (+Z toward +X); +Y is up and an unturned item looks along +Z.
#pragma once

namespace host {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
double length(Vec3 a);
Vec3 normalized(Vec3 a);

struct Affine {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows
    Vec3 t;

    Vec3 point(Vec3 p) const { return vector(p) + t; }
    Vec3 vector(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // This map after `inner`: (this * inner)(p) = this(inner(p)).
    Affine operator*(const Affine& inner) const;
    // The inverse map; the identity's shift for a singular one (a scale of 0 is refused where
    // scales are read, so none is met).
    Affine inverse() const;
};

Affine shift(Vec3 by);
Affine scaling(Vec3 by);
Affine rotation(double heading, double pitch, double bank);
// The angles of a rotation (the 3x3 part of `r`, its columns made unit length first), such
// that rotation(heading, pitch, bank) gives it back; pitch within [-pi/2, pi/2].
void angles_of(const Affine& r, double& heading, double& pitch, double& bank);
// The heading and pitch that turn +Z toward `direction` (bank left as it is).
void aim(Vec3 direction, double& heading, double& pitch);

}  // namespace host
