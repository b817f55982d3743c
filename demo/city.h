// The city object of the first phase and its camera flight.
#pragma once

#include <string>
#include <vector>

#include "camerapath.h"
#include "citylayout.h"
#include "makedemo.h"

namespace demo {

// The LWO2 object: layers Ground, Buildings, Neon and Sky; its textures go into `files`.
lwo::Object cityObject(const CityLayout& city, ShowFiles& files);

// The camera flight through the streets, one key every few frames at 60 frames a second.
std::vector<CameraKey> cityFlightKeys();

constexpr int kCityFlightFrames = 1440;   // 24 seconds at 60 frames a second
constexpr int kFlightKeySpacing = 3;

}  // namespace demo
