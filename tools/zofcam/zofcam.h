// zofcam: writes .zof camera animations for the show (an orbit around an object, a flight
// through camera points, the camera of a LightWave scene file). The records and calls of its
// parts, one file each; failures are results with a message, never exceptions.
#pragma once

#include "animation/animation.h"
#include "lightwavescene/lightwavescene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zofcam {

// The show plays one key per frame at this rate.
constexpr int kFramesPerSecond = 60;
// Longest key table the show's animation reader accepts.
constexpr int kMaxFrames = kMaxMotionKeys;

// Points and directions in LightWave's frame, as the scene library holds them.
using Vec3 = lws::Vector3;
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double k);
double length(Vec3 v);

// ---- Poses (pose.cpp) ----

// A camera as LightWave states it, and its conversion to the renderer's pose: the show's own
// (animation.h), which plays a scene's camera itself with <lightwave_scenes> ON.
using ::LightWaveCamera;

// One entry of the written animation: the renderer's camera pose (position, and angles in
// degrees about X, then Y, then Z).
struct ZofKey {
    int frame = 0;
    float position[3] = {0, 0, 0};
    float angles[3] = {0, 0, 0};
};
using CameraPath = std::vector<ZofKey>;

// The LightWave camera that stands at eye and looks at target with no roll. Straight up or
// down keeps previousHeading; the heading is unwrapped to lie within half a turn of it.
LightWaveCamera lookingAt(Vec3 eye, Vec3 target, double previousHeading);

// One key a frame, frame numbers from 0, as the show's cameraPoses turns them. False (with the
// frame in error) when a value is not finite or too large for the file's single-precision floats.
bool cameraPath(const std::vector<LightWaveCamera>& cameras, CameraPath& path, std::string& error);

// ---- Objects (objectbox.cpp) ----

struct Box {
    Vec3 min;
    Vec3 max;
};
Vec3 boxCentre(const Box& box);
// Half the box's diagonal: the radius of the sphere through its corners.
double boxRadius(const Box& box);

// The bounding box of every point of every layer, as the show places the object (at its own
// origin). An object file is read with the object reader; a scene file goes through the
// engine's loader (which needs the GL window). False with a one-line message on failure.
bool objectBox(const std::string& path, Box& box, std::string& error);

// ---- Orbit (orbit.cpp) ----

struct OrbitOptions {
    double seconds = 20.0;
    double elevation = 20.0;  // degrees above the box centre's level
    double distance = 0.0;    // from the box centre; 0 fits the box in the view
};

// The distance from the centre at which the whole box fits the show's view from any side.
double fittingDistance(const Box& box);
// Frames of one turn (the key after the last one is frame 0 again).
int orbitFrameCount(const OrbitOptions& options);
// The camera of one frame of the orbit; frame frameCount is frame 0 again.
LightWaveCamera orbitCamera(const Box& box, const OrbitOptions& options, int frame, int frameCount);
std::vector<LightWaveCamera> orbitCameras(const Box& box, const OrbitOptions& options);
// Warnings for a box the near or far plane cuts at that distance.
std::vector<std::string> orbitWarnings(const Box& box, double distance);

// ---- Flight (pointsfile.cpp, flightcurve.cpp) ----

struct FlightPoint {
    double time = 0;  // seconds
    Vec3 position;
    Vec3 lookAt;
    int line = 0;
};

// Reads "time x y z look-at-x look-at-y look-at-z" lines (blank lines and lines starting with
// '#' are skipped). False with "line N: what was expected", or a message about the whole file.
bool readFlightPoints(const std::string& text, std::vector<FlightPoint>& points, std::string& error);

// Centripetal Catmull-Rom through the points (ends continued straight), at parameter u in
// [0, 1] of the span from points[i] to points[i + 1].
Vec3 curvePoint(const std::vector<Vec3>& points, std::size_t i, double u);
// The camera at every frame from 0 to the last point's time: positions and look-at points on
// their curves, the view toward the look-at point, no roll.
std::vector<LightWaveCamera> flightCameras(const std::vector<FlightPoint>& points);

// ---- LightWave scene files (lwscamera.cpp) ----

// The camera of a scene file, read with the scene's other items, which its world motion
// follows (its parents, its target).
struct SceneCamera {
    lws::LightWaveScene scene;
    int item = -1;             // the camera written, in scene.items
    std::vector<bool> chain;   // the items whose motion moves it
    double framesPerSecond = 30.0;
    double startTime = 0;  // the scene's frame range, in seconds
    double endTime = 0;
    std::string name;
    std::vector<std::string> warnings;
};

// Reads a scene file's text (5.x, 5.6 or 6.x+ layout) and chooses its first camera with a
// motion. False with a one-line message ("line N: ...") when it is not a scene file, has no
// camera motion, or the camera's motion is broken or fits no layout.
bool readSceneCamera(const std::string& text, SceneCamera& camera, std::string& error);

// The LightWave camera at time t (seconds), in world space: through its parents, turned toward
// its target; angles in degrees (the show's sceneCameraAt).
LightWaveCamera sceneCameraAt(const SceneCamera& camera, double t);
// The camera sampled at the show's rate over the scene's frame range, as the show samples a
// scene's camera; false (with a message) when the range is empty or too long.
bool sceneCameras(const SceneCamera& camera, std::vector<LightWaveCamera>& cameras, std::string& error);

// ---- Output files (zofwrite.cpp, png.cpp, outputfiles.cpp) ----

// The .zof text animating the show's camera: one key per entry.
std::string zofText(const CameraPath& path);

// Writes bytes as the whole file target, which a failure leaves as it was; false with a message.
bool writeOutputFile(const std::string& target, const std::string& bytes, std::string& error);

// A PNG file of an RGB image (rows from the top).
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// ---- Preview (window.cpp, preview.cpp, showfolder.cpp) ----

// Opens the show's 640x480 GL window once per process (or uses the GL window it has).
// A display that goes away under it ends zofcam at once with status 1.
bool openToolWindow(std::string& error);

struct PreviewFrame {
    std::vector<std::uint8_t> rgb;  // rows from the top
    int objectsDrawn = 0;           // entries with geometry the engine loaded
    int texturedSurfaces = 0;       // surfaces whose image the engine loaded
};

// Renders frame 0 of the animation at zofPath (read by the show's own reader) over the
// object (or scene) at objectPath with the show's renderer; lightwaveSurfaces imports the
// objects in the show's LightWave surface mode, lightwaveScenes plays scene files as laid out.
bool renderPreview(const std::string& objectPath, const std::string& zofPath, bool lightwaveSurfaces,
                   bool lightwaveScenes, PreviewFrame& frame, std::string& error);

// Why nothing shows in a preview whose every pixel is the background; empty when something
// was drawn.
std::string emptyPreviewReason(const PreviewFrame& frame, const std::string& objectPath, bool lightwaveSurfaces);

// What the show folder of the working directory asks of the preview.
struct ShowFolderSurfaces {
    bool lightwaveSurfaces = false;  // IMAGES/config-zelvanore.txt is there and says <lightwave_surfaces> ON
    bool lightwaveScenes = false;    // and says <lightwave_scenes> ON
    std::string warning;             // the configuration cannot be read as the show's
};
ShowFolderSurfaces showFolderSurfaces();

// Reads a whole file of at most maxBytes; false with a message.
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);

}  // namespace zofcam
