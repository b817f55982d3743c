// Show folders of lit LightWave content for the browser tests: each plays one LightWave scene
// (both LightWave tags on) through a still camera, so that any of its frames can be compared
// between the browser and Linux.
#pragma once

#include <string>
#include <vector>

struct LightWaveFixture {
    std::string name;  // also the name of its disk
    std::string what;
};

// The fixtures the browser must light as Linux does.
const std::vector<LightWaveFixture>& lightWaveFixtures();
// Writes the show folder of the named fixture into folder (which exists); false for a name that
// is none of them.
bool writeLightWaveFixture(const std::string& name, const std::string& folder);
