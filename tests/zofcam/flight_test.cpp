// Flights: the points file's checks, and the curve through the points (at their times, looking
// at their look-at points, smooth, no overshoot where points are unevenly spaced).
#include "tools/zofcam/zofcam.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zofcam;

// Checks a flight from its text to its frames. Bad points files go through readFlightPoints one
// table row at a time, and the exact message is compared. The curve is checked through
// flightCameras, which gives one camera per frame at 60 frames a second, so a time in seconds
// times 60 is the index of its camera. Positions are compared directly, while headings and pitches
// are first turned into view directions. One test calls curvePoint itself, to look at the shape of
// the curve without the timing.
constexpr double kPi = 3.14159265358979323846;

// One bad input and the whole message it has to produce; the text is compared exactly, so
// rewording a message in the reader means changing its row here.
struct PointsCase {
    const char* name;
    std::string text;
    std::string error;
};

// Test listings name a case by its name.
void PrintTo(const PointsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointsFile : public testing::TestWithParam<PointsCase> {};

TEST_P(PointsFile, ReportsTheFirstBadLineAndWhatWasExpected)
{
    const PointsCase& c = GetParam();
    std::vector<FlightPoint> points;
    std::string error;
    EXPECT_FALSE(readFlightPoints(c.text, points, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
}

const PointsCase kPointsCases[] = {
    {"six numbers", "0 0 0 -5 0 0 0\n1 1 0 -5 0 0\n",
     "line 2: expected 7 numbers (time x y z look-at-x look-at-y look-at-z), found 6 words"},
    {"eight numbers", "0 0 0 -5 0 0 0 9\n", "line 1: expected 7 numbers (time x y z look-at-x look-at-y look-at-z), found 8 words"},
    {"a word for z", "# start\n\n0 0 0 -5 0 0 0\n1 1 0 far 0 0 0\n", "line 4: expected a number for z, found 'far'"},
    {"a comma", "0, 0 0 -5 0 0 0\n", "line 1: expected a number for the time in seconds, found '0,'"},
    {"not a number", "0 0 0 -5 nan 0 0\n", "line 1: expected a number for look-at x, found 'nan'"},
    {"infinity", "0 0 0 -5 0 0 inf\n", "line 1: expected a number for look-at z, found 'inf'"},
    {"time standing still", "0 0 0 -5 0 0 0\n1 1 0 -5 0 0 0\n1 2 0 -5 0 0 0\n",
     "line 3: expected a time later than the previous point's 1 s, found 1"},
    {"negative time", "-1 0 0 -5 0 0 0\n", "line 1: expected a time of 0 seconds or more, found -1"},
    {"looking at itself", "0 0 0 -5 0 0 -5\n", "line 1: expected a look-at point apart from the camera position"},
    {"beyond the longest animation", "0 0 0 -5 0 0 0\n20000 1 0 -5 0 0 0\n",
     "line 2: the time 20000 s is beyond the longest animation the show plays (17476 s)"},
    {"one point", "0 0 0 -5 0 0 0\n",
     "expected at least two camera points (time x y z look-at-x look-at-y look-at-z), found 1"},
    {"nothing", "# only a comment\r\n", "expected at least two camera points (time x y z look-at-x look-at-y look-at-z), found 0"},
};
INSTANTIATE_TEST_SUITE_P(Errors, PointsFile, testing::ValuesIn(kPointsCases));

// A plain TEST beside the TEST_P of the same name: the parameterised suite is registered as
// Errors/PointsFile, so the two do not clash.
TEST(PointsFile, ReadsPointsWithCommentsBlankLinesAndWindowsLineEnds)
{
    std::vector<FlightPoint> points;
    std::string error;
    ASSERT_TRUE(readFlightPoints("# t x y z lx ly lz\r\n0 1 2 3 4 5 6\r\n\r\n  2.5\t-1e1 0 0 0 0 1\r\n", points, error)) << error;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].time, 2.5);
    EXPECT_EQ(points[1].position.x, -10);
    EXPECT_EQ(points[1].lookAt.z, 1);
    EXPECT_EQ(points[1].line, 4);
}

FlightPoint point(double time, Vec3 position, Vec3 lookAt)
{
    FlightPoint p;
    p.time = time;
    p.position = position;
    p.lookAt = lookAt;
    return p;
}

// Bank is left out because rolling about the line of sight does not move it. Heading 0 and pitch 0
// give (0, 0, 1); a positive pitch makes y negative, which is looking down.
Vec3 forwardOf(const LightWaveCamera& c)
{
    double h = c.heading * kPi / 180, p = c.pitch * kPi / 180;
    return {std::sin(h) * std::cos(p), -std::sin(p), std::cos(h) * std::cos(p)};
}

double angleBetween(Vec3 a, Vec3 b)
{
    // Rounding can push the cosine of two nearly parallel vectors just past 1, where acos has no
    // answer, so it is clamped to -1 .. 1 first.
    double c = (a.x * b.x + a.y * b.y + a.z * b.z) / (length(a) * length(b));
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) * 180 / kPi;
}

// The gaps between points are uneven on purpose of the tests below (1.5, 0.5, 2.5 and 1 seconds),
// and the first point comes after time 0, so the flight starts with a wait.
const std::vector<FlightPoint> kPath = {
    point(0.5, {0, 2, -40}, {0, 0, 0}),   point(2, {10, 3, -30}, {0, 1, 0}), point(2.5, {30, 3, -10}, {2, 1, 0}),
    point(5, {20, 10, 25}, {0, 0, 0}),    point(6, {-15, 4, 30}, {0, -1, 0}),
};

TEST(FlightCurve, PassesEveryPointAtItsTimeLookingAtItsLookAtPoint)
{
    std::vector<LightWaveCamera> cameras = flightCameras(kPath);
    ASSERT_EQ(cameras.size(), 361u);  // frames 0 .. 6 s
    for (const FlightPoint& p : kPath) {
        // The point at 2.5 s is frame 150; rounding keeps a product just under a whole number from
        // picking the frame before.
        const LightWaveCamera& c = cameras[std::lround(p.time * kFramesPerSecond)];
        EXPECT_NEAR(length(c.position - p.position), 0, 1e-9) << p.time;
        EXPECT_NEAR(angleBetween(forwardOf(c), p.lookAt - p.position), 0, 1e-6) << p.time;
        EXPECT_EQ(c.bank, 0);
    }
    // Before the first point's time the camera waits there.
    EXPECT_NEAR(length(cameras[0].position - kPath[0].position), 0, 1e-9);
    // The first point's time, 0.5 s, is frame 30, so frame 29 is the last one of the wait.
    EXPECT_NEAR(length(cameras[29].position - kPath[0].position), 0, 1e-9);
}

// The sharpest turn of the path, and of the view, from one frame to the next.
void sharpestTurns(const std::vector<Vec3>& positions, const std::vector<Vec3>& views, double& path, double& view)
{
    path = view = 0;
    for (std::size_t f = 1; f + 1 < positions.size(); ++f) {
        Vec3 before = positions[f] - positions[f - 1];
        Vec3 after = positions[f + 1] - positions[f];
        // A step of length zero has no direction to compare, so a resting camera adds no turn to
        // the path; its view is still compared below.
        if (length(before) > 0 && length(after) > 0)
            path = std::fmax(path, angleBetween(before, after));
        view = std::fmax(view, angleBetween(views[f], views[f + 1]));
    }
}

TEST(FlightCurve, TurnsWithoutCornersFromFrameToFrame)
{
    std::vector<LightWaveCamera> cameras = flightCameras(kPath);
    std::vector<Vec3> positions, views, straightPositions, straightViews;
    // Starts at frame 30, the time of the first point, since the straight-line formula below has
    // no span for earlier times.
    for (std::size_t f = 30; f < cameras.size(); ++f) {
        positions.push_back(cameras[f].position);
        views.push_back(forwardOf(cameras[f]));
        // The same points joined by straight lines, as interpolating only the points would.
        double t = f / 60.0;
        std::size_t i = 0;
        // Finds the span that holds t: for t = 3 it stops at i = 2, between 2.5 s and 5 s, and u
        // becomes 0.2. The bound on i keeps the last span for the end time, so kPath[i + 1]
        // exists.
        while (i + 2 < kPath.size() && t > kPath[i + 1].time)
            ++i;
        double u = (t - kPath[i].time) / (kPath[i + 1].time - kPath[i].time);
        straightPositions.push_back(kPath[i].position + (kPath[i + 1].position - kPath[i].position) * u);
        Vec3 lookAt = kPath[i].lookAt + (kPath[i + 1].lookAt - kPath[i].lookAt) * u;
        straightViews.push_back(lookAt - straightPositions.back());
    }
    double path, view, straightPath, straightView;
    sharpestTurns(positions, views, path, view);
    sharpestTurns(straightPositions, straightViews, straightPath, straightView);
    // Straight lines would turn at the points; the curve turns a little every frame.
    EXPECT_GT(straightPath, 40.0);
    // This limit means something because the straight path above turns by more than 40 degrees at
    // a point: the same points do have corners to round off.
    EXPECT_LT(path, 6.0);
    // The view is measured against the straight version, with one degree to spare, as a look-at
    // point passed closely turns the view fast on either path.
    EXPECT_LT(view, straightView + 1.0);
}

TEST(FlightCurve, TwoPointsGiveAStraightFlightAtEvenSpeed)
{
    std::vector<LightWaveCamera> cameras = flightCameras({point(0, {0, 0, 0}, {0, 0, 100}), point(1, {0, 0, 60}, {0, 0, 100})});
    ASSERT_EQ(cameras.size(), 61u);
    for (std::size_t f = 0; f < cameras.size(); ++f) {
        // 60 units in 60 frames is one unit a frame, so z equals the frame number.
        EXPECT_NEAR(cameras[f].position.z, double(f), 1e-9);
        EXPECT_NEAR(cameras[f].position.x, 0, 1e-12);
    }
}

TEST(FlightCurve, DoesNotOvershootBetweenUnevenlySpacedPoints)
{
    // Points on a line, 1 then 20 units apart: a uniform Catmull-Rom curve would run back
    // before x = 1 and past x = 21; the centripetal one moves forward only.
    std::vector<Vec3> line = {{0, 0, 0}, {1, 0, 0}, {21, 0, 0}, {22, 0, 0}};
    double previous = 0;
    // previous carries over from span to span, so the joins are tested too: each is sampled as i =
    // 100 of one span and i = 0 of the next.
    for (std::size_t span = 0; span + 1 < line.size(); ++span)
        for (int i = 0; i <= 100; ++i) {
            double x = curvePoint(line, span, i / 100.0).x;
            EXPECT_GE(x, previous - 1e-12) << span << " " << i;
            previous = x;
        }
    EXPECT_NEAR(previous, 22, 1e-12);
}

TEST(FlightCurve, RepeatedPointsHoldTheCameraStill)
{
    std::vector<LightWaveCamera> cameras =
        flightCameras({point(0, {0, 0, 0}, {0, 0, 1}), point(1, {5, 0, 0}, {5, 0, 1}), point(2, {5, 0, 0}, {5, 0, 1}),
                       point(3, {9, 0, 0}, {9, 0, 1})});
    // Points 1 and 2 share a place, and their times of 1 s and 2 s are frames 60 and 120; speed
    // carried over from the neighbouring spans would show as drift between them.
    for (int f = 60; f <= 120; ++f)
        EXPECT_NEAR(length(cameras[f].position - Vec3{5, 0, 0}), 0, 1e-12) << f;
}

}  // namespace
