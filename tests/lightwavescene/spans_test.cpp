// Envelopes as scene files give them, read and evaluated: every span shape (values at the keys
// exact, between the keys against curves worked out here from the format's own formulas), and
// every behaviour before the first and after the last key.
#include "lightwavescene/lightwavescene.h"
#include "tests/lightwavescene/scenetext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lws;

// A 6.x scene whose one null moves along x by this channel.
LightWaveScene sceneOfX(const Channel& x)
{
    LightWaveScene scene = readScene("LWSC\n3\nAddNullObject Mover\nObjectMotion\n" + envelopesMotion({x}));
    EXPECT_TRUE(scene.warnings.empty()) << scene.warnings[0].text;
    return scene;
}

double xAt(const LightWaveScene& scene, double t)
{
    return itemPose(scene.items.at(0), t).position.x;
}

// A cubic Bezier from its four control values by de Casteljau's construction.
double bezier(double p0, double p1, double p2, double p3, double u)
{
    auto mix = [u](double a, double b) { return a + (b - a) * u; };
    double a = mix(p0, p1), b = mix(p1, p2), c = mix(p2, p3);
    double d = mix(a, b), e = mix(b, c);
    return mix(d, e);
}

// Three keys at uneven times, so that the spacing matters.
const double kTimes[3] = {0, 1.5, 6};
const double kValues[3] = {1, 5, 2};

Channel threeKeys(int shape, const double (&params)[3][6])
{
    Channel channel;
    for (int i = 0; i < 3; ++i) {
        ChannelKey key{kValues[i], kTimes[i], shape};
        std::copy(params[i], params[i] + 6, key.params);
        channel.keys.push_back(key);
    }
    return channel;
}

// Kochanek-Bartels tangents as the format states them: the neighbour missing at an end key is
// the other one mirrored through it; each side is scaled by 2 span / (previous + next span).
struct Tangents {
    double in, out;  // value per span of the side they belong to
};

Tangents tcb(const double (&params)[3][6], int i)
{
    double t = params[i][0], c = params[i][1], b = params[i][2];
    double previousTime = i > 0 ? kTimes[i - 1] : 2 * kTimes[i] - kTimes[i + 1];
    double nextTime = i < 2 ? kTimes[i + 1] : 2 * kTimes[i] - kTimes[i - 1];
    double previous = i > 0 ? kValues[i - 1] : 2 * kValues[i] - kValues[i + 1];
    double next = i < 2 ? kValues[i + 1] : 2 * kValues[i] - kValues[i - 1];
    double before = kValues[i] - previous, after = next - kValues[i];
    double out = (1 - t) * (1 + c) * (1 + b) / 2 * before + (1 - t) * (1 - c) * (1 - b) / 2 * after;
    double in = (1 - t) * (1 - c) * (1 + b) / 2 * before + (1 - t) * (1 + c) * (1 - b) / 2 * after;
    double spanBefore = kTimes[i] - previousTime, spanAfter = nextTime - kTimes[i];
    return {in * 2 * spanBefore / (spanBefore + spanAfter), out * 2 * spanAfter / (spanBefore + spanAfter)};
}

// The value at t inside span i of a cubic with the given tangents (value per span).
double cubicSpan(int i, double outTangent, double inTangent, double t)
{
    double s = (t - kTimes[i]) / (kTimes[i + 1] - kTimes[i]);
    return bezier(kValues[i], kValues[i] + outTangent / 3, kValues[i + 1] - inTangent / 3, kValues[i + 1], s);
}

double expectedTcb(const double (&params)[3][6], int i, double t)
{
    return cubicSpan(i, tcb(params, i).out, tcb(params, i + 1).in, t);
}

// Hermite and 1-D Bezier keys: p4 and p5 are the incoming and outgoing slope, per second.
double expectedSlopes(const double (&params)[3][6], int i, double t)
{
    double span = kTimes[i + 1] - kTimes[i];
    return cubicSpan(i, params[i][4] * span, params[i + 1][3] * span, t);
}

// 2-D Bezier handles a third of the span away in time make the time coordinate straight, so
// the value is the Bezier of the handles' values at the span's fraction.
double expectedBezier2D(const double (&params)[3][6], int i, double t)
{
    double s = (t - kTimes[i]) / (kTimes[i + 1] - kTimes[i]);
    return bezier(kValues[i], kValues[i] + params[i][3], kValues[i + 1] + params[i + 1][1], kValues[i + 1], s);
}

struct SpanCase {
    const char* name;
    int shape;
    double params[3][6];
    double (*expected)(const double (&)[3][6], int, double);
};

// Test listings name a case by its name.
void PrintTo(const SpanCase& c, std::ostream* os)
{
    *os << c.name;
}

double expectedLinear(const double (&)[3][6], int i, double t)
{
    double s = (t - kTimes[i]) / (kTimes[i + 1] - kTimes[i]);
    return kValues[i] + (kValues[i + 1] - kValues[i]) * s;
}

double expectedStepped(const double (&)[3][6], int i, double)
{
    return kValues[i];
}

const SpanCase kSpanCases[] = {
    {"TCB", kShapeTcb, {{0, 0, 0}, {0.3, -0.2, 0.5}, {0.5, 0, 0}}, expectedTcb},
    {"Hermite", kShapeHermite, {{0, 0, 0, 0, 2}, {0, 0, 0, -1, 3}, {0, 0, 0, 0.5, 0}}, expectedSlopes},
    {"1-D Bezier", kShapeBezier, {{0, 0, 0, 0, -4}, {0, 0, 0, 1, 0}, {0, 0, 0, 2, 0}}, expectedSlopes},
    {"linear", kShapeLinear, {}, expectedLinear},
    {"stepped", kShapeStepped, {}, expectedStepped},
    {"2-D Bezier", kShapeBezier2D, {{0, 0, 0.5, 2}, {-0.5, 1, 1.5, -3}, {-1.5, 4}}, expectedBezier2D},
};

class Spans : public testing::TestWithParam<SpanCase> {};

TEST_P(Spans, HitTheirKeysExactlyAndFollowTheirCurveBetween)
{
    const SpanCase& c = GetParam();
    LightWaveScene scene = sceneOfX(threeKeys(c.shape, c.params));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(xAt(scene, kTimes[i]), kValues[i]) << c.name << " key " << i;
    for (double t : {0.25, 0.75, 1.2, 2.0, 4.0, 5.5}) {
        int span = t < kTimes[1] ? 0 : 1;
        EXPECT_NEAR(xAt(scene, t), c.expected(c.params, span, t), 1e-9) << c.name << " at " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, Spans, testing::ValuesIn(kSpanCases));

// Keys (0, 2), (1, 10), (2, 4) joined by straight spans, period 2.
double zigzag(double t)
{
    return t <= 1 ? 2 + 8 * t : 10 - 6 * (t - 1);
}

// The value outside the keys as each behaviour code describes it.
double expectedOutside(int behavior, double t)
{
    const double first = 0, last = 2, period = 2;
    bool before = t < first;
    double end = before ? zigzag(first) : zigzag(last);
    double cycles = std::floor((t - first) / period);
    double local = t - first - cycles * period;
    switch (behavior) {
    case 0:
        return 0;
    case 2:
        return zigzag(local);
    case 3:
        return zigzag(static_cast<long>(cycles) % 2 != 0 ? period - local : local);
    case 4:
        return zigzag(local) + cycles * (zigzag(last) - zigzag(first));
    case 5:
        return end + (before ? 8 : -6) * (before ? t - first : t - last);
    default:
        return end;
    }
}

class Behaviours : public testing::TestWithParam<int> {};

TEST_P(Behaviours, ExtendTheEnvelopeBeforeAndAfterItsKeys)
{
    const int code = GetParam();
    Channel x{{{2, 0, kShapeLinear}, {10, 1, kShapeLinear}, {4, 2, kShapeLinear}}, code, code};
    LightWaveScene scene = sceneOfX(x);
    for (double t : {-3.5, -1.25, -0.5, 2.5, 3.25, 4.5, 7.75})
        EXPECT_NEAR(xAt(scene, t), expectedOutside(code, t), 1e-9) << "behaviour " << code << " at " << t;
    EXPECT_EQ(xAt(scene, 1.0), 10);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, Behaviours, testing::Range(0, 6));

}  // namespace
