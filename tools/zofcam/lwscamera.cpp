// The camera of a LightWave scene file: read with the shared scene reader, its world motion
// through its parents and its target sampled at the show's rate as the show samples a scene's
// camera (animation.h); and what the tool warns about (more than one moving camera, moved
// objects, what the reader could not take as written on the camera's own chain).
#include "tools/zofcam/zofcam.h"

#include <algorithm>
#include <cmath>

namespace zofcam {

namespace {


// A motion that leaves its item where its file put it: no key moves, turns or scales it.
bool isRestMotion(const lws::Motion& motion)
{
    for (int ch = 0; ch < lws::kChannelCount; ++ch) {
        double rest = ch >= lws::kChannelScaleX ? 1.0 : 0.0;
        for (const lws::EnvelopeKey& k : motion.channels[ch].keys)
            if (k.value != rest)
                return false;
    }
    return true;
}

void addWarnings(SceneCamera& camera)
{
    const lws::LightWaveScene& scene = camera.scene;
    const std::string name = camera.name.empty() ? "the camera" : "the camera \"" + camera.name + "\"";
    int withMotion = 0, movedObjects = 0;
    for (const lws::Item& item : scene.items) {
        withMotion += item.kind == lws::ItemKind::Camera && item.hasMotion;
        movedObjects += item.kind == lws::ItemKind::Object && !isRestMotion(item.motion);
    }
    for (const lws::SceneWarning& w : scene.warnings)
        if (w.item < 0 || camera.chain[w.item])
            camera.warnings.push_back(w.text);
    if (withMotion > 1)
        camera.warnings.push_back("the scene has " + std::to_string(withMotion) + " cameras with a motion; " + name +
                                  ", the first, is written");
    if (movedObjects > 0)
        camera.warnings.push_back("the scene moves, turns or scales " + std::to_string(movedObjects) +
                                  " object(s); the show draws every object where its object file puts it unless its "
                                  "configuration says <lightwave_scenes> ON");
}

}  // namespace

bool readSceneCamera(const std::string& text, SceneCamera& camera, std::string& error)
{
    camera = SceneCamera();
    if (!lws::readLightWaveScene(text, camera.scene, error))
        return false;
    const std::vector<lws::Item>& items = camera.scene.items;
    auto chosen = std::find_if(items.begin(), items.end(), [](const lws::Item& item) {
        return item.kind == lws::ItemKind::Camera && item.hasMotion;
    });
    if (chosen == items.end()) {
        error = "the scene file has no camera motion";
        return false;
    }
    if (chosen->motionError.line != 0) {
        error = "line " + std::to_string(chosen->motionError.line) + ": in the camera motion: " + chosen->motionError.what;
        return false;
    }
    camera.item = static_cast<int>(chosen - items.begin());
    camera.chain = lws::itemChain(camera.scene, camera.item);
    camera.framesPerSecond = camera.scene.framesPerSecond;
    camera.name = chosen->name;
    lws::sceneTimeSpan(camera.scene, camera.startTime, camera.endTime);
    addWarnings(camera);
    return true;
}

LightWaveCamera sceneCameraAt(const SceneCamera& camera, double t)
{
    return ::sceneCameraAt(camera.scene, camera.item, t);
}

bool sceneCameras(const SceneCamera& camera, std::vector<LightWaveCamera>& cameras, std::string& error)
{
    cameras.clear();
    int frames = 0;
    if (!sceneFrameCount(camera.startTime, camera.endTime, kFramesPerSecond, frames, error))
        return false;
    cameras = sampleSceneCamera(camera.scene, camera.item, camera.startTime, frames, kFramesPerSecond);
    return true;
}

}  // namespace zofcam
