// LightWave envelopes: the value of one channel at a time, from its keys, the shape of each
// span (TCB, Hermite, Bezier, linear, stepped, 2-D Bezier) and the behaviours before the first
// and after the last key.
#include "lightwavescene/lightwavescene.h"

#include <algorithm>
#include <cmath>

namespace lws {

namespace {

constexpr int kBezierSteps = 60;  // bisection steps for a 2-D Bezier span: far below a float's precision

using Keys = std::vector<EnvelopeKey>;

struct Neighbour {
    double time;
    double value;
};

// The keys beside key i. A missing one is the other mirrored through key i, so that an end
// tangent follows its single span.
void neighbours(const Keys& keys, std::size_t i, Neighbour& previous, Neighbour& next)
{
    const EnvelopeKey& k = keys[i];
    std::size_t n = keys.size();
    if (n < 2) {
        previous = next = {k.time, k.value};
        return;
    }
    if (i > 0)
        previous = {keys[i - 1].time, keys[i - 1].value};
    if (i + 1 < n)
        next = {keys[i + 1].time, keys[i + 1].value};
    if (i == 0)
        previous = {2 * k.time - next.time, 2 * k.value - next.value};
    if (i + 1 == n)
        next = {2 * k.time - previous.time, 2 * k.value - previous.value};
}

// Kochanek-Bartels tangent of key i in value per second. The tangent per span is scaled by
// 2 * span / (previous span + next span) for uneven spacing; divided by that span, the slope is
// the tangent times 2 / (previous span + next span).
double tcbSlope(const Keys& keys, std::size_t i, bool outgoing)
{
    const EnvelopeKey& k = keys[i];
    double tension = k.params[0], continuity = k.params[1], bias = k.params[2];
    Neighbour previous{}, next{};
    neighbours(keys, i, previous, next);
    double total = next.time - previous.time;
    if (!(total > 0))
        return 0.0;
    double in = k.value - previous.value;
    double out = next.value - k.value;
    double t = 1.0 - tension;
    double tangent = outgoing ? t * (1 + continuity) * (1 + bias) / 2 * in + t * (1 - continuity) * (1 - bias) / 2 * out
                              : t * (1 - continuity) * (1 + bias) / 2 * in + t * (1 + continuity) * (1 - bias) / 2 * out;
    return tangent * 2.0 / total;
}

double handleSlope(double timeOffset, double valueOffset)
{
    return timeOffset != 0 ? valueOffset / timeOffset : 0.0;
}

bool hasTangents(const EnvelopeKey& k)
{
    return k.shape == kShapeHermite || k.shape == kShapeBezier;
}

// The slope (value per second) leaving or reaching key i: the key's own tangent or handle where
// its shape gives one, else its Kochanek-Bartels tangent (p1..p3, zero when unused).
double keySlope(const Keys& keys, std::size_t i, bool outgoing)
{
    const EnvelopeKey& k = keys[i];
    const int handle = outgoing ? 2 : 0;  // 2-D Bezier handles: incoming in p1, p2; outgoing in p3, p4
    if (hasTangents(k))
        return k.params[outgoing ? 4 : 3];
    if (k.shape == kShapeBezier2D)
        return handleSlope(k.params[handle], k.params[handle + 1]);
    return tcbSlope(keys, i, outgoing);
}

double hermite(double p0, double m0, double p1, double m1, double s)
{
    double s2 = s * s, s3 = s2 * s;
    return p0 * (2 * s3 - 3 * s2 + 1) + m0 * (s3 - 2 * s2 + s) + p1 * (-2 * s3 + 3 * s2) + m1 * (s3 - s2);
}

double cubicBezier(double a, double b, double c, double d, double u)
{
    double v = 1 - u;
    return v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
}

// The outgoing handle of key i as (time, value) offsets: its own for a 2-D Bezier key, else a
// third of the span along its outgoing slope.
void outgoingHandle(const Keys& keys, std::size_t i, double span, double& dt, double& dv)
{
    const EnvelopeKey& k = keys[i];
    if (k.shape == kShapeBezier2D) {
        dt = k.params[2];
        dv = k.params[3];
        return;
    }
    dt = span / 3;
    dv = keySlope(keys, i, true) * span / 3;
}

// A span whose end key is a 2-D Bezier key: the curve's time coordinate is solved for t.
// Handle times are kept inside the span, which keeps the time coordinate monotonic.
double bezier2DSpan(const Keys& keys, std::size_t i, double t)
{
    const EnvelopeKey& a = keys[i];
    const EnvelopeKey& b = keys[i + 1];
    double span = b.time - a.time;
    double outTime, outValue;
    outgoingHandle(keys, i, span, outTime, outValue);
    double x1 = std::clamp(a.time + outTime, a.time, b.time);
    double x2 = std::clamp(b.time + b.params[0], a.time, b.time);
    double lo = 0, hi = 1;
    for (int step = 0; step < kBezierSteps; ++step) {
        double mid = (lo + hi) / 2;
        if (cubicBezier(a.time, x1, x2, b.time, mid) < t)
            lo = mid;
        else
            hi = mid;
    }
    double u = (lo + hi) / 2;
    return cubicBezier(a.value, a.value + outValue, b.value + b.params[1], b.value, u);
}

// The value in the span from key i to key i + 1, at t inside it.
double spanValue(const Keys& keys, std::size_t i, double t)
{
    const EnvelopeKey& a = keys[i];
    const EnvelopeKey& b = keys[i + 1];
    double span = b.time - a.time;
    // The keys' own values at their times, exactly: no rounding of a curve or a bisection.
    if (!(span > 0) || t >= b.time)
        return b.value;
    if (t <= a.time)
        return a.value;
    double s = std::clamp((t - a.time) / span, 0.0, 1.0);
    switch (b.shape) {
    case kShapeLinear:
        return a.value + (b.value - a.value) * s;
    case kShapeStepped:
        return t < b.time ? a.value : b.value;
    case kShapeBezier2D:
        return bezier2DSpan(keys, i, t);
    default:
        // TCB, Hermite and 1-D Bezier spans are all cubic Hermite curves: a 1-D Bezier's
        // handles stand a third of the span along the same tangents.
        return hermite(a.value, keySlope(keys, i, true) * span, b.value, keySlope(keys, i + 1, false) * span, s);
    }
}

// Slopes of the curve itself at its first and last key (for the "linear" behaviour).
double startSlope(const Keys& keys)
{
    const EnvelopeKey& a = keys[0];
    const EnvelopeKey& b = keys[1];
    double span = b.time - a.time;
    if (b.shape == kShapeStepped || !(span > 0))
        return 0.0;
    if (b.shape == kShapeLinear)
        return (b.value - a.value) / span;
    if (b.shape == kShapeBezier2D) {
        double dt, dv;
        outgoingHandle(keys, 0, span, dt, dv);
        return handleSlope(dt, dv);
    }
    return keySlope(keys, 0, true);
}

double endSlope(const Keys& keys)
{
    std::size_t n = keys.size();
    const EnvelopeKey& a = keys[n - 2];
    const EnvelopeKey& b = keys[n - 1];
    double span = b.time - a.time;
    if (b.shape == kShapeStepped || !(span > 0))
        return 0.0;
    if (b.shape == kShapeLinear)
        return (b.value - a.value) / span;
    if (b.shape == kShapeBezier2D)
        return handleSlope(b.params[0], b.params[1]);
    return keySlope(keys, n - 1, false);
}

double valueInside(const Keys& keys, double t)
{
    auto later = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](double time, const EnvelopeKey& k) { return time < k.time; });
    std::size_t index = static_cast<std::size_t>(later - keys.begin());
    std::size_t span = index == 0 ? 0 : std::min(index - 1, keys.size() - 2);
    return spanValue(keys, span, t);
}

}  // namespace

Envelope constantEnvelope(double value)
{
    Envelope envelope;
    envelope.keys.push_back({0.0, value, kShapeTcb, {0, 0, 0, 0, 0, 0}});
    return envelope;
}

double evaluateEnvelope(const Envelope& envelope, double t)
{
    const Keys& keys = envelope.keys;
    if (keys.empty())
        return 0.0;
    if (keys.size() == 1)
        return keys[0].value;
    const EnvelopeKey& first = keys.front();
    const EnvelopeKey& last = keys.back();
    bool before = t < first.time;
    bool after = t > last.time;
    if (!before && !after)
        return valueInside(keys, t);

    Behavior behavior = before ? envelope.pre : envelope.post;
    const EnvelopeKey& end = before ? first : last;
    double period = last.time - first.time;
    switch (behavior) {
    case Behavior::Reset:
        return 0.0;
    case Behavior::Linear:
        return end.value + (before ? startSlope(keys) : endSlope(keys)) * (t - end.time);
    case Behavior::Repeat:
    case Behavior::Oscillate:
    case Behavior::OffsetRepeat:
        break;
    default:
        return end.value;
    }
    if (!(period > 0))
        return end.value;
    double cycles = std::floor((t - first.time) / period);
    double local = std::clamp(t - first.time - cycles * period, 0.0, period);
    double offset = 0.0;
    if (behavior == Behavior::Oscillate && std::fmod(cycles, 2.0) != 0.0)
        local = period - local;  // every other period runs backwards
    if (behavior == Behavior::OffsetRepeat)
        offset = cycles * (last.value - first.value);
    return valueInside(keys, first.time + local) + offset;
}

}  // namespace lws
