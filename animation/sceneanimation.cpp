// A LightWave scene file as the animation of the show's camera: the scene played by the Scene,
// its rendered camera sampled on the scene's own clock into one key a frame, and its lens.
#include "animation/animation.h"

#include "platform/platform.h"

#include <string>
#include <vector>

namespace {

// The keys of the camera's poses, one a frame from key 0, bound to the Scene's camera entry.
bool storeCameraKeys(MotionPlayer& player, Scene& scene, const std::vector<ObjectPose>& poses)
{
    player.resizeKeys(0);
    const int last = static_cast<int>(poses.size()) - 1;
    if (last > 0 && !player.resizeKeys(last))
        return false;
    for (int n = 0; n <= last; ++n)
        player.setKey(n, &scene, scene.camera, poses[n].position, poses[n].angles);
    player.fillGaps();
    return true;
}

}  // namespace

bool MotionPlayer::loadSceneCamera(Scene& scene, SceneObject** objectSlot, const char* pathText)
{
    std::string path = pathText ? pathText : "";
    Scene::logInfo(("Chargement de:<" + path + ">").c_str());
    // Its notes name it as the scene's own lines do.
    toForwardSlashes(path.data());
    const PlayedSceneFile played = playSceneFile(scene, path.c_str());
    if (played.index < 0)
        return false;  // the scene's reader has said why
    int frames = 0;
    std::string error;
    std::vector<ObjectPose> poses;
    const int camera = lws::renderedCamera(*played.scene);
    if (!sceneFrameCount(played.start, played.end, kSceneAnimSpeed, frames, error) ||
        !cameraPoses(sampleSceneCamera(*played.scene, camera, played.start, frames, kSceneAnimSpeed), poses, error) ||
        !storeCameraKeys(*this, scene, poses)) {
        logSceneNote(path, (error.empty() ? std::string("out of memory") : error) +
                               ": the phase has no camera animation of its own");
        scene.buildDisplayLists();
        return false;
    }
    for (const std::string& note : lws::cameraNotes(*played.scene, played.start, frames, kSceneAnimSpeed))
        logSceneNote(path, note);
    *objectSlot = scene.camera;
    animSpeed = kSceneAnimSpeed;
    sceneAnimation = true;
    viewThroughSceneCamera(scene, played.index, camera);
    scene.buildDisplayLists();
    return false;
}
