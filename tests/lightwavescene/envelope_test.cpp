// Envelope values at known times: every span shape, uneven key spacing and the behaviours
// before the first and after the last key. Expected values are worked out by hand from the
// Kochanek-Bartels and Hermite formulas.
#include "lightwavescene/lightwavescene.h"

#include <gtest/gtest.h>

namespace {

using namespace lws;

// Parameters fill the slots from the first on: a short list leaves the rest at EnvelopeKey's
// initial values, and a seventh or later entry is ignored. What a slot means depends on the shape.
// The cases below put tension, continuity and bias in the first three for TCB, the incoming and
// outgoing tangents in the fourth and fifth for Hermite and 1-D Bezier, and the incoming then the
// outgoing handle, as (time, value) pairs, in the first four for 2-D Bezier.
EnvelopeKey key(double time, double value, int shape = kShapeTcb, std::vector<double> params = {})
{
    EnvelopeKey k;
    k.time = time;
    k.value = value;
    k.shape = shape;
    for (std::size_t i = 0; i < params.size() && i < 6; ++i)
        k.params[i] = params[i];
    return k;
}

struct EnvelopeCase {
    const char* name;
    Envelope envelope;
    double time;
    double expected;
};

// Test listings name a case by its name.
void PrintTo(const EnvelopeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The lists passed here run in ascending time. Both behaviours default to Constant, so a case
// sampled between its keys need not name them.
Envelope keys(std::vector<EnvelopeKey> list, Behavior pre = Behavior::Constant, Behavior post = Behavior::Constant)
{
    Envelope e;
    e.keys = std::move(list);
    e.pre = pre;
    e.post = post;
    return e;
}

// Keys (0, 2), (1, 10), (2, 4) joined by straight spans: 6 at 0.5 s, 7 at 1.5 s.
Envelope zigzag(Behavior pre, Behavior post)
{
    // A key's shape governs the span that ends at it, so the first key can keep the default TCB
    // without bending anything. The spans climb 8 per second, then fall 6 per second, and a whole
    // period gains 2; the behaviour cases rest on these three numbers.
    return keys({key(0, 2), key(1, 10, kShapeLinear), key(2, 4, kShapeLinear)}, pre, post);
}

// One fixture serves both tables below; each is instantiated under its own prefix, so a failing
// name shows which table it came from.
class EnvelopeValues : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeValues, MatchTheWorkedValue)
{
    const EnvelopeCase& c = GetParam();
    EXPECT_NEAR(evaluateEnvelope(c.envelope, c.time), c.expected, 1e-9) << c.name;
}

const EnvelopeCase kShapeCases[] = {
    {"no keys", keys({}), 3, 0},
    {"one key holds", keys({key(1, 7)}, Behavior::Linear, Behavior::Repeat), -5, 7},
    {"linear midway", keys({key(0, 0), key(2, 10, kShapeLinear)}), 0.5, 2.5},
    {"linear at its key", keys({key(0, 0), key(2, 10, kShapeLinear)}), 2, 10},
    {"stepped holds before its key", keys({key(0, 3), key(1, 10, kShapeStepped)}), 0.999, 3},
    {"stepped jumps at its key", keys({key(0, 3), key(1, 10, kShapeStepped)}), 1, 10},
    {"two TCB keys make a straight line", keys({key(0, 0), key(1, 10)}), 0.25, 2.5},
    {"TCB peak, rising span", keys({key(0, 0), key(1, 10), key(2, 0)}), 0.5, 6.25},
    {"TCB peak, falling span", keys({key(0, 0), key(1, 10), key(2, 0)}), 1.5, 6.25},
    {"TCB at a key", keys({key(0, 0), key(1, 10), key(2, 0)}), 1, 10},
    {"TCB on a line stays on it", keys({key(0, 0), key(1, 10), key(2, 20)}), 0.5, 5},
    {"TCB tension 1 flattens the key", keys({key(0, 0), key(1, 10, kShapeTcb, {1}), key(2, 20)}), 0.5, 6.25},
    {"TCB continuity 1 makes a corner, rising", keys({key(0, 0), key(1, 10, kShapeTcb, {0, 1}), key(2, 0)}), 0.5, 7.5},
    {"TCB continuity 1 makes a corner, falling", keys({key(0, 0), key(1, 10, kShapeTcb, {0, 1}), key(2, 0)}), 1.5, 7.5},
    {"TCB bias 1 leans on the previous key", keys({key(0, 0), key(1, 10, kShapeTcb, {0, 0, 1}), key(2, 0)}), 0.5, 5},
    {"TCB bias 1, after the key", keys({key(0, 0), key(1, 10, kShapeTcb, {0, 0, 1}), key(2, 0)}), 1.5, 7.5},
    // Without the scaling by span lengths the line would bend between unevenly spaced keys.
    {"TCB uneven spacing keeps a line straight, short span", keys({key(0, 0), key(1, 10), key(3, 30)}), 0.5, 5},
    {"TCB uneven spacing keeps a line straight, long span", keys({key(0, 0), key(1, 10), key(3, 30)}), 2, 20},
    {"Hermite zero tangents are flat",
     keys({key(0, 0, kShapeHermite), key(2, 10, kShapeHermite)}), 0.5, 1.5625},
    {"Hermite tangents in value per second",
     keys({key(0, 0, kShapeHermite, {0, 0, 0, 0, 5}), key(2, 10, kShapeHermite, {0, 0, 0, 5, 0})}), 0.5, 2.5},
    {"1-D Bezier zero tangents are flat", keys({key(0, 0, kShapeBezier), key(2, 10, kShapeBezier)}), 0.5, 1.5625},
    {"1-D Bezier tangents in value per second",
     keys({key(0, 0, kShapeBezier, {0, 0, 0, 0, 5}), key(2, 10, kShapeBezier, {0, 0, 0, 5, 0})}), 0.5, 2.5},
    // Handles (0.5, 0) out of the first key and (-0.25, -5) into the second: the curve's
    // middle (u = 0.5) stands at time 0.59375 with value 3.125.
    {"2-D Bezier handles",
     keys({key(0, 0, kShapeBezier2D, {0, 0, 0.5, 0}), key(1, 10, kShapeBezier2D, {-0.25, -5})}), 0.59375, 3.125},
    {"2-D Bezier after a TCB key follows its tangent", keys({key(0, 0), key(1, 10, kShapeBezier2D, {-1.0 / 3, -10.0 / 3})}),
     0.25, 2.5},
};
INSTANTIATE_TEST_SUITE_P(Shapes, EnvelopeValues, testing::ValuesIn(kShapeCases));

// Outside the keys the time is first folded into 0 to 2 s. Repeat takes 5.5 to 1.5, value 7;
// oscillate mirrors 2.5 to 1.5, also 7; offset repeat adds the period's gain of 2 for each period
// passed, so 4.5 gives 6 + 2 * 2 = 10. Before the keys the gain is subtracted: -0.5 gives 7 - 2 =
// 5. Linear goes on with the end slope: 4 - 6 = -2 after, 2 - 8 = -6 before.
const EnvelopeCase kBehaviorCases[] = {
    {"post reset", zigzag(Behavior::Constant, Behavior::Reset), 3, 0},
    {"post constant", zigzag(Behavior::Constant, Behavior::Constant), 3, 4},
    {"post repeat", zigzag(Behavior::Constant, Behavior::Repeat), 2.5, 6},
    {"post repeat, two periods on", zigzag(Behavior::Constant, Behavior::Repeat), 5.5, 7},
    {"post oscillate runs backwards", zigzag(Behavior::Constant, Behavior::Oscillate), 2.5, 7},
    {"post oscillate, second period forwards", zigzag(Behavior::Constant, Behavior::Oscillate), 4.5, 6},
    {"post offset repeat", zigzag(Behavior::Constant, Behavior::OffsetRepeat), 2.5, 8},
    {"post offset repeat, two periods on", zigzag(Behavior::Constant, Behavior::OffsetRepeat), 4.5, 10},
    {"post linear", zigzag(Behavior::Constant, Behavior::Linear), 3, -2},
    {"pre reset", zigzag(Behavior::Reset, Behavior::Constant), -1, 0},
    {"pre constant", zigzag(Behavior::Constant, Behavior::Constant), -1, 2},
    {"pre repeat", zigzag(Behavior::Repeat, Behavior::Constant), -0.5, 7},
    {"pre oscillate", zigzag(Behavior::Oscillate, Behavior::Constant), -0.5, 6},
    {"pre offset repeat", zigzag(Behavior::OffsetRepeat, Behavior::Constant), -0.5, 5},
    {"pre linear", zigzag(Behavior::Linear, Behavior::Constant), -1, -6},
    {"post linear after a TCB end follows the curve's end tangent",
     keys({key(0, 0), key(1, 10)}, Behavior::Constant, Behavior::Linear), 3, 30},
};
INSTANTIATE_TEST_SUITE_P(Behaviours, EnvelopeValues, testing::ValuesIn(kBehaviorCases));

TEST(Envelope, RepeatJoinsItsPeriodsWithoutAJump)
{
    // The first and last values are both 1, so a plain repeat has no step to make where its
    // periods meet.
    Envelope e = keys({key(0, 1), key(1, 5), key(2, 1)}, Behavior::Repeat, Behavior::Repeat);
    // Each time is a join between periods, sampled just before and just after. The curve itself
    // moves far less than 1e-6 in 2e-9 s, so a larger difference means the time was folded to the
    // wrong place.
    for (double t : {2.0, 4.0, -2.0})
        EXPECT_NEAR(evaluateEnvelope(e, t + 1e-9), evaluateEnvelope(e, t - 1e-9), 1e-6) << t;
}

}  // namespace
