// What the LightWave scene-file model keeps of the scene files a Scene has read, shared by its
// loader (scenefile.cpp) and its frame work (sceneframe.cpp).
#pragma once

#include "engine/internal.h"
#include "lightwavescene/lightwavescene.h"

#include <vector>

// An item of the scene and the object entries that stand for it.
struct PlayedItem {
    int item;
    std::vector<SceneObject*> entries;
};

// One scene file as the Scene plays it.
struct PlayedScene {
    lws::LightWaveScene scene;    // pivots of layer items filled from their object files
    std::vector<PlayedItem> objects;
    std::vector<int> lights;      // the lights set, indexes into scene.items
    double start = 0;             // the scene's time at its first frame, seconds
    double elapsed = 0;           // the show's time since then, seconds
    std::vector<lws::Matrix4> matrices;  // every item's world matrix this frame
};

struct SceneFileData {
    std::vector<PlayedScene> scenes;  // in the order they were read
    bool clearColourSet = false;      // a backdrop colour was given to the GL
    bool normalizing = false;         // GL_NORMALIZE was enabled for scaled items
};

// The Scene's data, made when the first scene file is read; null when memory runs out.
SceneFileData* playedScenes(Scene& scene);

// The frame's work (sceneframe.cpp): every played scene's items placed at its time
// (entries that a .zof record posed this frame keep that pose), the scene's lights set; then
// each scene's time steps on by one frame of the show (1 / Scene::animSpeed seconds).
void playLightWaveScenes(Scene& scene);
void releaseLightWaveScenes(Scene& scene);
