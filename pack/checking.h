// What the parts of the check share: the report being filled, the surface model of the folder,
// and the tables of the Scene the show would have at this point of its sequence.
#pragma once

#include "pack/pack.h"

#include "animation/animation.h"
#include "engine/engine.h"
#include "show/config.h"

#include <string>
#include <vector>

namespace pack {

struct Checking {
    CheckReport& report;
    SurfaceModel model;
    SceneFileModel sceneFiles = SceneFileModel::Design;  // <lightwave_scenes> ON: scenes as laid out
    // The tables of the phase's Scene, filled by the engine's own table functions as the show's
    // readers fill them (entries keep their names, numbers and frame tables, no geometry).
    SceneTables* phase = nullptr;
    int sceneNesting = 0;
    std::vector<std::string> phaseScenes{};  // the scene files laid out into `phase` (as opened)
};

void addFinding(Checking& checking, Severity severity, const std::string& path, const std::string& message);
void addFile(Checking& checking, const std::string& name, const std::string& source);

// A file the show reads from outside its folder (checkbounds.cpp): a warning one folder up, which
// the packages carry beside the show folder; an error further up or by an absolute path.
void checkFolderBounds(Checking& checking, const std::string& name);

// The path as the show opens it: written (slashes forward) or found in other letter cases; empty
// when neither exists. A path found only by letter case is a warning.
std::string lookUp(Checking& checking, const std::string& path);

// Reads an object or scene file as Scene::loadFile does into the current phase's tables: the
// entry of the last layer added, or null when the show's loadFile would fail.
SceneObject* checkContentFile(Checking& checking, const std::string& written);

// A scene file as the show reads it with <lightwave_scenes> ON (checkscenes.cpp): the scene
// library's reading of it, each object item as loadFile reads it (a LoadObjectLayer item keeping
// only its layer), and what the show does not draw as the scene says. The entry of the last layer
// added, or null when the show's loadFile would fail.
SceneObject* checkLaidOutScene(Checking& checking, const std::string& path, const std::string& opened);

// A scene file named as a phase's animation with <lightwave_scenes> ON (checkscenes.cpp): laid out
// into the phase's tables unless the phase already holds it, as the show plays it, and what the
// show does not take of its camera.
void checkSceneAnimation(Checking& checking, const std::string& configured, const std::string& opened);

// The show's sequence of record reads: its one player, and the file that a record ending in
// "<end>" left open for the next read.
struct AnimationState {
    MotionPlayer player;
    std::string openFile;
};

// Reads the record of phase (1, 2 or 3) as the show does; configured is the configuration's path.
void checkAnimation(Checking& checking, AnimationState& state, const std::string& configured, int phase);

void checkFont(Checking& checking);
void checkTextPages(Checking& checking);
void checkMainModule(Checking& checking, const ShowConfig& config);
void checkKeyModules(Checking& checking, const ShowConfig& config);

}  // namespace pack
