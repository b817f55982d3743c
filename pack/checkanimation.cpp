// Animation files as the show reads them, one record per phase with one player: the reader's own
// messages, the keys a record leaves, and a record that ends in "<end>" so that the next phase
// reads on in the same file; with <lightwave_scenes> ON, a scene file named as the animation.
#include "pack/checking.h"

#include "platform/platform.h"

namespace pack {

namespace {

struct RecordCheck {
    Checking& checking;
    std::string file;  // the file actually read
    int phase;
};

SceneObject* loadForRecord(void* context, const char* path)
{
    RecordCheck& check = *static_cast<RecordCheck*>(context);
    SceneObject* last = checkContentFile(check.checking, path);
    // Scene::loadFile succeeds for a scene file read to its end; the loaded entry is then the last one.
    const SceneTables& tables = *check.checking.phase;
    return last ? tables.objects[tables.objectCount - 1] : nullptr;
}

SceneObject* findForRecord(void* context, const char* name)
{
    RecordCheck& check = *static_cast<RecordCheck*>(context);
    return findSceneObject(*check.checking.phase, name);
}

void reportProblem(void* context, RecordProblem problem, const std::string& message)
{
    RecordCheck& check = *static_cast<RecordCheck*>(context);
    std::string phase = "phase " + std::to_string(check.phase);
    switch (problem) {
    case RecordProblem::CannotOpen:
        addFinding(check.checking, Severity::Error, check.file, "not found: the show logs \"" + message + "\"");
        break;
    case RecordProblem::NotAnAnimationFile:
        addFinding(check.checking, Severity::Error, check.file,
                   "no Zuno_Object_File word: the show logs \"" + message + "\" and " + phase + " has no animation");
        break;
    case RecordProblem::OldVersion:
        addFinding(check.checking, Severity::Warning, check.file, "the show logs \"" + message + "\"");
        break;
    case RecordProblem::NameNotFound:
        addFinding(check.checking, Severity::Error, check.file,
                   "no object of " + phase + " has this name: the show logs \"" + message +
                       "\" and drops the keys that follow");
        break;
    }
}

// The keys a record left: none at all, entries after the last key that nothing fills, or (in a
// record ending with "<end>", which the show does not interpolate) gaps between keys.
void checkKeys(RecordCheck& check, const MotionPlayer& player, bool continued, bool endTag)
{
    int lastSet = -1;
    int gaps = 0;
    for (int i = 0; i <= player.lastKey; ++i) {
        if (player.keys[i].isSet == 1)
            lastSet = i;
        else
            ++gaps;
    }
    std::string phase = "phase " + std::to_string(check.phase);
    if (lastSet < 0) {
        std::string message = continued ? "the file ends where " + phase +
                                              " expects its record (the record before ends with <end>)"
                                        : "no key is read for " + phase;
        addFinding(check.checking, Severity::Error, check.file, message + ": the phase plays no animation of its own");
        return;
    }
    if (lastSet < player.lastKey)
        addFinding(check.checking, Severity::Error, check.file,
                   "the record stops early: frames " + std::to_string(lastSet + 1) + " to " +
                       std::to_string(player.lastKey) + " of " + phase +
                       " come after the last complete key (<pos> and <ang>) and play at position 0 0 0");
    else if (endTag && gaps > 0)
        addFinding(check.checking, Severity::Warning, check.file,
                   "the record of " + phase + " ends with <end>: the show does not fill the frames between its "
                   "keys, which play at position 0 0 0");
}

// With <lightwave_scenes> ON a scene file is an animation too (unless a record is left open):
// its camera's.
bool namesSceneAnimation(const Checking& checking, const std::string& configured, std::string& opened)
{
    if (checking.sceneFiles != SceneFileModel::LightWave)
        return false;
    std::string path = configured;
    toForwardSlashes(path.data());
    const ContentFile content = identifyContentFile(path);
    opened = content.opened;
    return content.kind == ContentKind::SceneFile;
}

}  // namespace

void checkAnimation(Checking& checking, AnimationState& state, const std::string& configured, int phase)
{
    bool continued = !state.openFile.empty();
    std::string scene;
    if (!continued && namesSceneAnimation(checking, configured, scene)) {
        checkSceneAnimation(checking, configured, scene);
        return;
    }
    RecordCheck check{checking, continued ? state.openFile : configured, phase};
    if (continued && configured != state.openFile)
        addFinding(checking, Severity::Warning, configured.empty() ? std::string(kConfigPath) : configured,
                   "phase " + std::to_string(phase) + " does not read it: the record of '" + state.openFile +
                       "' ends with <end>, so phase " + std::to_string(phase) + " reads the next record there");
    std::string found = continued ? state.openFile : lookUp(checking, configured);

    // Only the keys this record stores count: those of an earlier record are forgotten here (the
    // show keeps them, but bound to an earlier entry).
    for (int i = 0; i <= state.player.lastKey; ++i)
        state.player.keys[i].isSet = 0;
    SceneTables& tables = *checking.phase;
    RecordTarget target{&check,        nullptr,       &tables.camera, &tables.pixelRatio,
                        loadForRecord, findForRecord, reportProblem};
    RecordEnd end = state.player.readRecord(target, &tables.camera, configured.c_str());
    if (end == RecordEnd::NotRead) {
        state.openFile.clear();
        return;
    }
    if (!continued)
        addFile(checking, configured, found);
    checkKeys(check, state.player, continued, end == RecordEnd::EndTag);
    state.openFile = end == RecordEnd::EndTag ? check.file : std::string();
}

}  // namespace pack
