// Sines, cosines and arc tangents that give the same bits on every platform. The C runtimes of
// Linux and Windows round these functions differently in the last bit now and then, and the
// program's results must be the same bytes on both; these use only the arithmetic every
// platform rounds alike (a reduction by pi/2 in three parts, then series), to within a unit or
// two in the last place.
#pragma once

namespace host {

// sin(x) and cos(x); NaN for x that is not finite.
void sin_cos(double x, double& s, double& c);
// The angle of (x, y) from the +x axis, in (-pi, pi], as atan2(y, x); 0 for (0, 0).
double angle_of(double y, double x);

}  // namespace host
