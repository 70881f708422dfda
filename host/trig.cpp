#include "host/trig.h"

#include <cmath>

namespace host {

namespace {

constexpr double kHalfPi = 1.5707963267948966, kPi = 3.141592653589793, kSixthPi = 0.5235987755982989;
constexpr double kTwoOverPi = 0.6366197723675814;
// pi/2 in three parts, the first two of 33 significant bits, so that k times either is exact
// for any k below 2^20: the reduction loses nothing for angles up to a million radians.
constexpr double kHalfPi1 = 1.5707963267341256, kHalfPi2 = 6.077100506303966e-11, kHalfPi3 = 2.0222662487959506e-21;
constexpr double kRootThree = 1.7320508075688772, kTanTwelfthPi = 0.2679491924311227;

// The series' coefficients, (-1)^(n/2) / n! and (-1)^(n/2) / n, worked out once: the products
// of whole numbers up to 18! are exact, so each is the correctly rounded double on any platform.
struct Series {
    double sine[8], cosine[8], arc[15];
    constexpr Series() : sine(), cosine(), arc() {
        double f = 1;
        for (int n = 2; n <= 18; ++n) {
            f *= n;
            const double c = ((n / 2) % 2 ? -1.0 : 1.0) / f;
            if (n % 2 && n >= 3) sine[(n - 3) / 2] = c;   // n = 3, 5, ..., 17
            if (n % 2 == 0 && n >= 4) cosine[(n - 4) / 2] = c;  // n = 4, 6, ..., 18
        }
        for (int n = 3; n <= 31; n += 2) arc[(n - 3) / 2] = ((n / 2) % 2 ? -1.0 : 1.0) / n;
    }
};
constexpr Series kSeries;

// The Taylor series of sin and cos for |r| <= pi/4, to the terms below a part in 1e19.
double sine(double r) {
    const double r2 = r * r;
    double p = 0;
    for (int i = 7; i >= 0; --i) p = kSeries.sine[i] + r2 * p;
    return r + r * r2 * p;
}

double cosine(double r) {
    const double r2 = r * r;
    double p = 0;
    for (int i = 7; i >= 0; --i) p = kSeries.cosine[i] + r2 * p;
    return 1 - 0.5 * r2 + r2 * r2 * p;
}

// atan(t) for 0 <= t <= 1: beyond tan(pi/12) through atan(t) = pi/6 + atan(u), u within
// +-tan(pi/12); then the series, to the terms below a part in 1e18.
double arc_tangent(double t) {
    double base = 0;
    if (t > kTanTwelfthPi) {
        base = kSixthPi;
        t = (t * kRootThree - 1) / (t + kRootThree);
    }
    const double t2 = t * t;
    double p = 0;
    for (int i = 14; i >= 0; --i) p = kSeries.arc[i] + t2 * p;
    return base + (t + t * t2 * p);
}

}  // namespace

void sin_cos(double x, double& s, double& c) {
    if (!std::isfinite(x)) {
        s = c = NAN;
        return;
    }
    const double k = std::floor(x * kTwoOverPi + 0.5);
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    const double sr = sine(r), cr = cosine(r);
    switch (static_cast<int>(std::fmod(k, 4.0) + 4) % 4) {
        case 0: s = sr, c = cr; break;
        case 1: s = cr, c = -sr; break;
        case 2: s = -sr, c = -cr; break;
        default: s = -cr, c = sr; break;
    }
}

double angle_of(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return NAN;
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax == 0 && ay == 0) return 0;
    double a = ay > ax ? kHalfPi - arc_tangent(ax / ay) : arc_tangent(ay / ax);
    if (x < 0) a = kPi - a;
    return y < 0 ? -a : a;
}

}  // namespace host
