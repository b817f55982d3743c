// The telephone of the second and third phases, and the camera moves around it.
#pragma once

#include <vector>

#include "camerapath.h"
#include "makedemo.h"

namespace demo {

// The LWO2 object: layers PhoneBody, PhoneKeys, Antenna and Backdrop; textures go into `files`.
// Its front faces +z; it stands 12 units tall around the origin.
lwo::Object telephoneObject(ShowFiles& files);

constexpr int kApproachFrames = 600;   // 10 seconds
constexpr int kLoopFrames = 720;       // 12 seconds a swing

std::vector<CameraKey> approachKeys();
std::vector<CameraKey> loopKeys();

}  // namespace demo
