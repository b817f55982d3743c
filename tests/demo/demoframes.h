// The demo's frames that tests look at. The show plays one key a frame, so the phases' lengths
// follow from the demo's animations.
#pragma once

#include "demo/city.h"
#include "demo/telephone.h"

constexpr long kPhase1Frames = demo::kCityFlightFrames + 1;
constexpr long kPhase2Frames = demo::kApproachFrames + 1;
constexpr long kPhase3Start = kPhase1Frames + kPhase2Frames + 1;
constexpr long kCityFrame = kPhase1Frames - 180;   // rising above the city
constexpr long kPhoneFrame = kPhase1Frames + 596;  // the approach nearly at rest
constexpr long kTextFrame = kPhase3Start + 400;    // the first page rests at x = 318
