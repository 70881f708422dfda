/*
 * Vector helpers and the affine maps declared in transform.h: composition, inversion, builders for
 * shifts, scales and rotations, and the way back from a rotation to its angles. Every angle passes
 * through sin_cos and angle_of from trig.h. angles_of leans on aim for heading and pitch and on
 * rotation for the unbanked axes, so all three must keep one axis order and one set of senses.
 */
#include "host/transform.h"

#include <cmath>

#include "host/trig.h"

namespace host {

double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }
Vec3 normalized(Vec3 a) {
    const double n = length(a);
    // A vector of zero or NaN length comes back as it is instead of being divided by zero.
    return n > 0 ? a * (1.0 / n) : a;
}

Affine Affine::operator*(const Affine& b) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
    // The shift is this map applied to inner's shift; for example shift(1,0,0) * scaling(2,2,2)
    // gives m = 2I and t = (1,0,0).
    r.t = point(b.t);
    return r;
}

Affine Affine::inverse() const {
    const double (&a)[3][3] = m;
    // These are the cofactors of the first row, so det expands along that row.
    const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1], c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
                 c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    Affine r;
    // Written this way so a NaN determinant is caught too; the default identity comes back.
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return r;
    const double k = 1.0 / det;
    // The inverse is the cofactors transposed, divided by det, which is why c01 lands in
    // r.m[1][0].
    r.m[0][0] = c00 * k, r.m[1][0] = c01 * k, r.m[2][0] = c02 * k;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k;
    // From p' = L p + t, p = L^-1 p' - L^-1 t; this reads r's 3x3 part, so it must come after that
    // part is filled.
    r.t = r.vector(t) * -1.0;
    return r;
}

Affine shift(Vec3 by) {
    Affine r;
    r.t = by;
    return r;
}

Affine scaling(Vec3 by) {
    Affine r;
    r.m[0][0] = by.x, r.m[1][1] = by.y, r.m[2][2] = by.z;
    return r;
}

Affine rotation(double heading, double pitch, double bank) {
    double ch, sh, cp, sp, cb, sb;
    sin_cos(heading, sh, ch);
    sin_cos(pitch, sp, cp);
    sin_cos(bank, sb, cb);
    // Heading about Y, after pitch about X, after bank about Z (the columns are where the
    // item's own axes point).
    Affine r;
    const double m[3][3] = {{ch * cb + sh * sp * sb, -ch * sb + sh * sp * cb, sh * cp},
                            {cp * sb, cp * cb, -sp},
                            {-sh * cb + ch * sp * sb, sh * sb + ch * sp * cb, ch * cp}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][j];
    return r;
}

void angles_of(const Affine& r, double& heading, double& pitch, double& bank) {
    const Vec3 x = normalized({r.m[0][0], r.m[1][0], r.m[2][0]}), y = normalized({r.m[0][1], r.m[1][1], r.m[2][1]}),
               z = normalized({r.m[0][2], r.m[1][2], r.m[2][2]});
    aim(z, heading, pitch);
    // The bank turns the unbanked right and up axes into the item's own.
    const Affine level = rotation(heading, pitch, 0);
    const Vec3 right{level.m[0][0], level.m[1][0], level.m[2][0]}, up{level.m[0][1], level.m[1][1], level.m[2][1]};
    // The item's x axis is cos(bank) times right plus sin(bank) times up, so the two dot products
    // give the sine and cosine of the bank.
    bank = angle_of(dot(x, up), dot(x, right));
    (void)y;
}

void aim(Vec3 d, double& heading, double& pitch) {
    // Example: d = (0, -1, 0) gives heading 0 (angle_of of (0, 0)) and pitch pi/2; pitch's second
    // argument is never negative, which keeps pitch in [-pi/2, pi/2].
    heading = angle_of(d.x, d.z);
    pitch = angle_of(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
}

}  // namespace host
