// The scene both LightWave scene benchmarks play: items in parent chains, all moving.
#pragma once

#include <string>

constexpr int kChainLength = 10;
constexpr double kChainSceneSeconds = 10.0;

// A 6.x scene of `items` items, each parented to the one before it in chains of kChainLength:
// nulls, or with objectPath the layer 1 of that object. Chains start on a 10-wide grid 25
// units along +Z, each child 0.4 to the right of its parent; every one of the nine channels
// swings over three TCB keys in kChainSceneSeconds.
std::string chainSceneText(int items, const std::string& objectPath = "");
