// The MotionPlayer: its key table, the interpolation between keys, and playback.
#include "animation/animation.h"

#include <cstdlib>
#include <cstring>

namespace {

// Shared by all players: an object leaves look-at mode once, at the first key without a
// target after one with a target.
int lastTargetMode = 0;

MotionKey* newZeroTable()
{
    return static_cast<MotionKey*>(std::calloc(1, sizeof(MotionKey)));
}

void copy3(float* target, const float* source)
{
    target[0] = source[0];
    target[1] = source[1];
    target[2] = source[2];
}

// Binds the player to the Scene and entry of a new key and marks entry index as a key with
// these angles; null (and nothing changed) when index is outside the table.
MotionKey* bindKey(MotionPlayer& player, int index, Scene* scene, SceneObject* object, const float angles[3])
{
    if (index < 0 || index > player.lastKey)
        return nullptr;
    player.scene = scene;
    player.object = object;
    player.sceneSerial = scene ? scene->serial : 0;
    MotionKey& key = player.keys[index];
    copy3(key.angles, angles);
    key.isSet = 1;
    return &key;
}

// Running values of fillGaps.
struct GapFill {
    int fillIndex = 0;
    float position[3];
    float angles[3];
    std::uint8_t targetFlag;
};

void fillSegment(MotionKey* keys, GapFill& fill, int j)
{
    float span = static_cast<float>(j - fill.fillIndex);
    if (span <= 0.0f)
        span = 1.0f;
    float positionStep[3];
    float angleStep[3];
    for (int c = 0; c < 3; ++c) {
        positionStep[c] = (keys[j].position[c] - fill.position[c]) / span;
        angleStep[c] = (keys[j].angles[c] - fill.angles[c]) / span;
    }
    if (fill.fillIndex == j) {
        // Entry 0 as a key, or a key on each entry from entry 0 on: the key keeps its own
        // values, the next segment is spread from the entry after it (so entries 0 and 1 both
        // hold key 0 when entry 1 is not a key, as animation files made for the show expect),
        // and it starts from this key. (Starting from key 0's values would ramp the next gap
        // from key 0 and overwrite the keys on the entries after it.)
        keys[j].hasTarget = fill.targetFlag;
        copy3(fill.position, keys[j].position);
        copy3(fill.angles, keys[j].angles);
        fill.fillIndex = j + 1;
        return;
    }
    for (int i = fill.fillIndex; i < j; ++i) {
        copy3(keys[i].position, fill.position);
        copy3(keys[i].angles, fill.angles);
        keys[i].hasTarget = fill.targetFlag;
        for (int c = 0; c < 3; ++c) {
            fill.position[c] += positionStep[c];
            fill.angles[c] += angleStep[c];
        }
    }
    fill.fillIndex = j;
}

}  // namespace

int lastAppliedTargetMode()
{
    return lastTargetMode;
}

MotionPlayer::MotionPlayer()
    : keys(newZeroTable()), scene(nullptr), object(nullptr), lastKey(0), currentKey(0), animSpeed(60),
      looping(false), sceneSerial(0), sceneAnimation(false)
{
}

MotionPlayer::~MotionPlayer()
{
    std::free(keys);
}

bool MotionPlayer::resizeKeys(int n)
{
    if (n <= 0) {
        MotionKey* fresh = newZeroTable();
        if (!fresh) {
            std::memset(keys, 0, sizeof(MotionKey));
        } else {
            std::free(keys);
            keys = fresh;
        }
        currentKey = 0;
        lastKey = 0;
        return false;
    }
    if (n > kMaxMotionKeys)
        return false;
    auto* table = static_cast<MotionKey*>(std::realloc(keys, (static_cast<std::size_t>(n) + 1) * sizeof(MotionKey)));
    if (!table)
        return false;
    keys = table;
    if (n > lastKey)
        std::memset(keys + lastKey + 1, 0, static_cast<std::size_t>(n - lastKey) * sizeof(MotionKey));
    lastKey = n;
    if (currentKey > lastKey)
        currentKey = lastKey;
    return true;
}

void MotionPlayer::setKey(int index, Scene* newScene, SceneObject* newObject, const float position[3],
                          const float angles[3])
{
    if (MotionKey* key = bindKey(*this, index, newScene, newObject, angles)) {
        copy3(key->position, position);
        key->hasTarget = 0;
    }
}

void MotionPlayer::setTargetKey(int index, Scene* newScene, SceneObject* newObject, const float target[3],
                                const float angles[3])
{
    if (MotionKey* key = bindKey(*this, index, newScene, newObject, angles)) {
        copy3(key->target, target);
        key->hasTarget = 1;
    }
}

int MotionPlayer::fillGaps()
{
    GapFill fill;
    copy3(fill.position, keys[0].position);
    copy3(fill.angles, keys[0].angles);
    fill.targetFlag = keys[0].hasTarget;
    int count = 0;
    for (int j = 0; j <= lastKey; ++j) {
        if (keys[j].isSet != 1)
            continue;
        ++count;
        fillSegment(keys, fill, j);
        fill.targetFlag = keys[j].hasTarget;
    }
    return count;
}

bool MotionPlayer::advance()
{
    // A destroyed Scene unbinds the player.
    if (scene && !sceneIsAlive(scene, sceneSerial)) {
        scene = nullptr;
        object = nullptr;
    }
    if (!scene || !object)
        return false;
    const MotionKey& key = keys[currentKey];
    scene->setObjectPose(object, key.position[0], key.position[1], key.position[2], key.angles[0], key.angles[1],
                         key.angles[2]);
    if (key.hasTarget == 1) {
        scene->setObjectTarget(object, key.target[0], key.target[1], key.target[2]);
        lastTargetMode = 1;
    } else if (lastTargetMode != key.hasTarget) {
        scene->clearObjectTarget(object);
        lastTargetMode = key.hasTarget;
    }
    ++currentKey;
    if (currentKey > lastKey) {
        if (looping) {
            currentKey = 0;
            return true;
        }
        currentKey = lastKey;
        return false;
    }
    return true;
}

void MotionPlayer::setLooping(bool flag)
{
    looping = flag;
}

bool MotionPlayer::keyPosition(int index, float position[3]) const
{
    if (index < 0 || index > lastKey)
        return false;
    copy3(position, keys[index].position);
    return true;
}

bool MotionPlayer::keyAngles(int index, float angles[3]) const
{
    if (index < 0 || index > lastKey)
        return false;
    copy3(angles, keys[index].angles);
    return true;
}

int MotionPlayer::currentKeyIndex() const
{
    return currentKey;
}

int MotionPlayer::nextSetKey() const
{
    for (int j = currentKey; j <= lastKey; ++j) {
        if (keys[j].isSet == 1)
            return j;
    }
    return 0;
}

void MotionPlayer::setCurrentKey(int index)
{
    currentKey = (index < 0 || index > lastKey) ? 0 : index;
}

bool MotionPlayer::clearKey(int index)
{
    if (index <= 0 || index >= lastKey)
        return false;
    std::memset(&keys[index], 0, sizeof(MotionKey));
    fillGaps();
    return true;
}
