#include "BrindleUI/Island/MotionCurve.h"

#include <QEasingCurve>
#include <QPointF>
#include <algorithm>
#include <cmath>

namespace {

// A spring counts as settled once it stays within a thousandth of the way from its target.
constexpr double settledWithin = 0.001;

double clampedDamping(double fraction) { return std::clamp(fraction, 0.01, 1.0); }

// How far from the target the spring can still be at time t: the envelope of its swing.
double springEnvelope(double omega, double zeta, double t) {
    if (zeta >= 1) return std::exp(-omega * t) * (1 + omega * t);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return std::exp(-zeta * omega * t) * std::sqrt(1 + std::pow(zeta * omega / damped, 2));
}

double springPosition(double omega, double zeta, double t) {
    if (zeta >= 1) return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

double springSettleTime(double response, double zeta) {
    const double omega = 2 * M_PI / response;
    // The envelope only falls; a millisecond grid is fine enough for a frame clock.
    double t = 0;
    while (springEnvelope(omega, zeta, t) > settledWithin && t < 10)
        t += 0.001;
    return t;
}

QEasingCurve bezier(QPointF c1, QPointF c2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

} // namespace

double MotionCurve::totalTime() const {
    switch (kind) {
    case Kind::immediate:
        return 0;
    case Kind::spring:
        return delay + (duration > 0 ? springSettleTime(duration, clampedDamping(dampingFraction)) : 0);
    case Kind::easeIn:
    case Kind::easeOut:
    case Kind::easeInOut:
        break;
    }
    return delay + std::max(duration, 0.0);
}

double MotionCurve::progress(double elapsed) const {
    if (kind == Kind::immediate || elapsed >= totalTime()) return 1;
    const double t = elapsed - delay;
    if (t <= 0) return 0;
    switch (kind) {
    case Kind::immediate:
        return 1;
    case Kind::spring:
        return springPosition(2 * M_PI / duration, clampedDamping(dampingFraction), t);
    case Kind::easeIn:
        return bezier(QPointF(0.42, 0), QPointF(1, 1)).valueForProgress(t / duration);
    case Kind::easeOut:
        return bezier(QPointF(0, 0), QPointF(0.58, 1)).valueForProgress(t / duration);
    case Kind::easeInOut:
        return bezier(QPointF(0.42, 0), QPointF(0.58, 1)).valueForProgress(t / duration);
    }
    return 1;
}
