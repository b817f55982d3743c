// LightWave scene files (text form) as plain records: the frame range and rate, the items in
// file order with their motions, pivots, parents, targets and dissolve, the lights and the
// world; the envelope evaluation and the items' matrices. No GL and no SDL: the tools, the fuzz
// targets and the engine share it. Failures and bad input are results, never exceptions.
//
// Units throughout: times in seconds, angles in radians, colours from 0 to 1. Matrices are 4x4
// doubles, column-major (m[column * 4 + row]), acting on column vectors in LightWave's
// left-handed frame (+X right, +Y up, +Z forward).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lws {

// The library holds every angle in radians.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / kPi;

// ---- Envelopes (envelope.cpp) ----

// Span shapes, as a key gives the shape of the span that ends at it.
enum SpanShape : int {
    kShapeTcb = 0,
    kShapeHermite = 1,
    kShapeBezier = 2,
    kShapeLinear = 3,
    kShapeStepped = 4,
    kShapeBezier2D = 5,
};

// What the envelope does before its first and after its last key.
enum class Behavior { Reset = 0, Constant = 1, Repeat = 2, Oscillate = 3, OffsetRepeat = 4, Linear = 5 };

struct EnvelopeKey {
    double time = 0;  // seconds
    double value = 0;
    int shape = kShapeTcb;
    // TCB: tension, continuity, bias. Hermite and 1-D Bezier: p4, p5 the incoming and outgoing
    // slope in value per second. 2-D Bezier: incoming handle (p1, p2), outgoing (p3, p4), each
    // (time offset, value offset).
    double params[6] = {0, 0, 0, 0, 0, 0};
};

struct Envelope {
    std::vector<EnvelopeKey> keys;  // in time order
    Behavior pre = Behavior::Constant;
    Behavior post = Behavior::Constant;
};

// The envelope's value at time t (seconds); 0 without keys.
double evaluateEnvelope(const Envelope& envelope, double t);
// An envelope of one key: value at every time.
Envelope constantEnvelope(double value);

// ---- The scene record (items.cpp, motion.cpp, hierarchy.cpp) ----

// Motion channels in the order the file gives them.
enum MotionChannel : int {
    kChannelX,
    kChannelY,
    kChannelZ,
    kChannelHeading,
    kChannelPitch,
    kChannelBank,
    kChannelScaleX,
    kChannelScaleY,
    kChannelScaleZ,
    kChannelCount
};

// One envelope per channel. A channel without keys rests: 0, or 1 for a scale.
struct Motion {
    Envelope channels[kChannelCount];
};

enum class ItemKind { Object, Null, Light, Camera };
enum class LightType { Distant = 0, Point = 1, Spot = 2, Linear = 3, Area = 4 };

// A line of the file and what was wrong there.
struct LineError {
    int line = 0;  // 0: nothing wrong
    std::string what;
};

struct LightSettings {
    LightType type = LightType::Distant;
    double color[3] = {1, 1, 1};
    Envelope intensity = constantEnvelope(1.0);
    Envelope coneAngle = constantEnvelope(0.5235987755982988);  // spot lights: 30 degrees
    Envelope edgeAngle = constantEnvelope(0.0872664625997165);  // 5 degrees
};

// A camera's lens. The vertical field of view is 2 atan(1 / ZoomFactor): the focal length is
// ZoomFactor x the aperture height / 2, so the aperture height drops out.
struct CameraSettings {
    bool hasZoomFactor = false;  // ZoomFactor given (a value or an envelope) and read
    Envelope zoomFactor;
    // The first word of the camera that states its lens otherwise (ZoomType, a focal length or a
    // field of view), which the reader does not take, and its line; empty when none.
    std::string lensWord;
    int lensWordLine = 0;
};

struct Item {
    ItemKind kind = ItemKind::Object;
    // An object's path as written; the name of a null, a light or a camera (empty when the
    // file gives none).
    std::string name;
    int layer = 0;  // LoadObjectLayer's layer; 0 for a whole object (LoadObject) and other kinds
    int line = 0;   // where the item starts
    bool hasMotion = false;  // a motion block was given (read, or named in motionError)
    Motion motion;
    LineError motionError;  // a motion block that did not read: the item rests
    double pivot[3] = {0, 0, 0};
    bool hasPivot = false;  // PivotPosition / PivotPoint given
    int parent = -1;        // index in LightWaveScene::items; -1: world space
    int target = -1;        // index in LightWaveScene::items; -1: none
    Envelope dissolve = constantEnvelope(0.0);  // 0 shown, 1 invisible
    int subPatchLevel[2] = {3, 3};              // display, render
    LightSettings light;                        // lights only
    CameraSettings camera;                      // cameras only
};

struct World {
    double ambientColor[3] = {1, 1, 1};
    Envelope ambientIntensity = constantEnvelope(0.05);
    double backdropColor[3] = {0, 0, 0};
    bool solidBackdrop = true;      // SolidBackdrop, 1 when absent
    bool gradientBackdrop = false;  // SolidBackdrop 0 with zenith, sky, ground or nadir colours
    double zenithColor[3] = {0, 0, 0};
    double skyColor[3] = {0, 0, 0};
    double groundColor[3] = {0, 0, 0};
    double nadirColor[3] = {0, 0, 0};
};

struct FrameRange {
    double first = 0, last = 0;  // frames
    bool hasFirst = false, hasLast = false;
};

// Something the reader did not take as written, and what it did instead.
struct SceneWarning {
    int item = -1;  // the item it concerns; -1 for the scene as a whole
    std::string text;
};

struct LightWaveScene {
    int version = 0;  // the number on the line after "LWSC"
    double framesPerSecond = 30;
    FrameRange render;   // FirstFrame, LastFrame
    FrameRange preview;  // PreviewFirstFrame, PreviewLastFrame
    std::vector<Item> items;  // in file order
    std::vector<int> order;   // every item once, each after its parent and its target
    World world;
    std::vector<SceneWarning> warnings;
};

// Most items a scene keeps; the rest are named in one warning and left out.
constexpr int kMostItems = 1 << 16;

// Scene files are text read whole; a larger file is refused by everything that reads one (a
// scene of kMostItems items with long envelopes fits many times).
constexpr std::size_t kMostSceneFileBytes = std::size_t(64) << 20;

// Reads a scene file's text. False with a one-line message ("line N: ...") only when the text
// is no scene file or its frame rate or range lines do not read; everything else that is wrong
// (a motion that does not read, an unknown parent, a loop, an unknown span or behaviour code)
// becomes a warning and the item rests, stays in world space or takes the nearest meaning.
bool readLightWaveScene(const std::string& text, LightWaveScene& scene, std::string& error);

// What the item is, for messages: `object "path"`, `layer 2 of object "path"`, `null "name"`,
// `light "name"`, `camera "name"` (without a name, `the light`, `the camera`).
std::string itemLabel(const Item& item);

// The scene's time span in seconds: the render range, else the preview range, else from 0 to
// the latest key of any envelope.
void sceneTimeSpan(const LightWaveScene& scene, double& start, double& end);

// ---- Transforms (transform.cpp) ----

struct Vector3 {
    double x = 0, y = 0, z = 0;
};

struct Matrix4 {
    double m[16];  // column-major
};

Matrix4 identityMatrix();
Matrix4 operator*(const Matrix4& a, const Matrix4& b);
Vector3 transformPoint(const Matrix4& matrix, Vector3 point);

// An item's channels at one time.
struct ItemPose {
    Vector3 position;
    double heading = 0, pitch = 0, bank = 0;  // radians
    Vector3 scale{1, 1, 1};
};

ItemPose itemPose(const Item& item, double t);

// T(position) Ry(heading) Rx(pitch) Rz(bank) S(scale) T(-pivot): a point of the item into its
// parent's space.
Matrix4 localMatrix(const ItemPose& pose, Vector3 pivot);

// Every item's matrix into world space at time t, indexed as scene.items: through every parent,
// a targeted item turned toward its target (heading and pitch; its own bank kept). One pass in
// scene.order, each matrix computed once. With `only`, just the items it marks are computed
// (the others are left as they were).
void worldMatrices(const LightWaveScene& scene, double t, std::vector<Matrix4>& matrices,
                   const std::vector<bool>* only = nullptr);

// The items that move `item`: itself, its parent and target, theirs, and so on (marked by index).
std::vector<bool> itemChain(const LightWaveScene& scene, int item);

// Where the item's pivot stands in world space.
Vector3 worldPosition(const Item& item, const Matrix4& world);

struct Angles {
    double heading = 0, pitch = 0, bank = 0;  // radians
};

// Heading, pitch and bank whose Ry Rx Rz turns as the matrix does (its scale taken out). Of the
// equivalent triples the one nearest to `near` is given (whole turns added), so that a sampled
// motion turns smoothly and an item's own angles come back as keyed; at pitch +-90 degrees,
// where only heading and bank together are fixed, the bank is near's.
Angles rotationAngles(const Matrix4& matrix, const Angles& near = {});

// ---- The camera (camera.cpp) ----

// The camera the scene is rendered through: the first camera in file order (the library reads no
// line that selects another); -1 when the scene has none.
int renderedCamera(const LightWaveScene& scene);

// The vertical field of view of the camera's lens at time t, in radians: 2 atan(1 / ZoomFactor).
// 0 when the camera gives no ZoomFactor or its ZoomFactor is not above 0 at t (or so near 0 that
// the view rounds to half a turn).
double lensHeight(const Item& camera, double t);

// One text for each thing the show does not take as the scene says when it views the scene
// through its rendered camera at the times start + n / rate, n = 0 .. frames - 1: no camera, more
// cameras than the one taken, a ZoomFactor that is absent or not above 0, a lens word not read.
std::vector<std::string> cameraNotes(const LightWaveScene& scene, double start, int frames, double rate);

// ---- The show's staging (staging.cpp) ----

// Most lights the show sets at once: the GL's fixed lights.
constexpr int kMostShownLights = 8;

// A light's strength at time t: the brightest component of its colour times its intensity.
double lightStrength(const Item& light, double t);

// The lights the show sets, as indexes into scene.items in file order: every light when there
// are at most `most`, else the `most` strongest at time t (of equal ones the earlier).
std::vector<int> shownLights(const LightWaveScene& scene, double t, int most = kMostShownLights);

// One text for each thing the show does not draw as the scene says: a linear or area light
// (drawn as a point light), the lights beyond those shown, a gradient backdrop.
std::vector<std::string> stagingNotes(const LightWaveScene& scene, const std::vector<int>& shown);

}  // namespace lws
