// What the LightWave scene-file model keeps of the scene files a Scene has read, shared by its
// loader (scenefile.cpp) and its frame work (sceneframe.cpp).
#pragma once

#include "engine/internal.h"
#include "lightwavescene/lightwavescene.h"

#include <string>
#include <vector>

// An item of the scene and the object entries that stand for it.
struct PlayedItem {
    int item;
    std::vector<SceneObject*> entries;
};

// One scene file as the Scene plays it. At the time `seconds` of the phase's clock it stands at
// its time start + seconds.
struct PlayedScene {
    lws::LightWaveScene scene;    // pivots of layer items filled from their object files
    std::string file;             // as opened: the same file is played once
    std::vector<PlayedItem> objects;
    std::vector<int> lights;      // the lights set, indexes into scene.items
    double start = 0;             // the scene's time at its first frame, seconds
    double end = 0;               // and at its last
    std::vector<lws::Matrix4> matrices;  // every item's world matrix this frame
};

struct SceneFileData {
    std::vector<PlayedScene> scenes;  // in the order they were read
    bool clearColourSet = false;      // a backdrop colour was given to the GL
    bool normalizing = false;         // GL_NORMALIZE was enabled for scaled items
    // The camera whose lens the phase's view takes: item lensCamera of scenes[lensScene]; -1: none.
    int lensScene = -1;
    int lensCamera = -1;
};

// The Scene's data, made when the first scene file is read; null when memory runs out.
SceneFileData* playedScenes(Scene& scene);

// The frame's work (sceneframe.cpp): every played scene's items placed at its time at `seconds`
// on the phase's clock (entries that a .zof record posed this frame keep that pose), the scenes'
// lights set. Changes no time.
void playLightWaveScenes(Scene& scene, double seconds);
// The vertical field of view in degrees of the camera viewThroughSceneCamera chose, at `seconds`;
// 0 for the design's.
double lightwaveLensHeight(const Scene& scene, double seconds);
void releaseLightWaveScenes(Scene& scene);
