// Fixtures of the zofcam tests: coloured box objects written with the LWO writer, and
// LightWave scene files of the 5.x, 5.6 and 6.x layouts built as text.
#pragma once

#include "tests/lightwavescene/scenetext.h"
#include "tools/zofcam/zofcam.h"

#include <cstdint>
#include <string>
#include <vector>

struct ColouredBox {
    zofcam::Vec3 min;
    zofcam::Vec3 max;
    std::uint8_t r, g, b;
};

// One layer with every box, each box its own surface mapped with a one-colour image (written
// beside the object as PATH-N.bmp); an LWO2 file, or with lwo3 its LWO3 twin.
void writeColouredBoxes(const std::string& path, const std::vector<ColouredBox>& boxes, bool lwo3 = false);

// A camera key of a 5.x scene: position, heading, pitch, bank (degrees), frame and spline.
struct LegacyKey {
    double values[6];
    int frame;
    int linear = 0;
    double tension = 0, continuity = 0, bias = 0;
};

// "LWSC" version 1: the header lines, "LoadObject" of each object (with a resting object
// motion), then the camera and its motion; cameraLines go after "ShowCamera".
std::string legacyScene(const std::vector<std::string>& objects, const std::vector<LegacyKey>& keys,
                        const std::string& header = "FirstFrame 0\nLastFrame 60\nFramesPerSecond 30\n",
                        const std::string& cameraLines = "", int endBehavior = 1);

// "LWSC" version 3: header, "LoadObjectLayer 1 ID path" of each object, then "AddCamera",
// "CameraName", cameraLines and the six channels (missing ones have no keys).
std::string channelScene(const std::vector<std::string>& objects, const std::vector<Channel>& channels,
                         const std::string& header = "FirstFrame 0\nLastFrame 60\nFramesPerSecond 30\n",
                         const std::string& cameraLines = "");

// "LWSC" version 2 (LightWave 5.6): header, "LoadObject" of each object (with a resting
// per-channel motion), then the camera with cameraLines and its per-channel motion (angles
// written in degrees, as 5.6 holds them).
std::string perChannelScene(const std::vector<std::string>& objects, const std::vector<Channel>& channels,
                            const std::string& header = "FirstFrame 0\nLastFrame 60\nFramesPerSecond 30\n",
                            const std::string& cameraLines = "");

// The six channels of a camera resting at position (x, y, z) with heading, pitch, bank in degrees.
std::vector<Channel> restingChannels(double x, double y, double z, double heading = 0, double pitch = 0,
                                     double bank = 0);
