// Keyframe animation: the MotionPlayer that applies one key per frame to one entry of a
// Scene, and the reader and writer of the .zof animation files.
#pragma once

#include "engine/engine.h"

#include <cstdint>
#include <string>

// One entry of the key table, one per frame index.
struct MotionKey {
    std::uint8_t isSet;      // 1 for a key given by a file or setKey/setTargetKey
    std::uint8_t hasTarget;  // 1 when the entry also gives a look-at point
    float position[3];
    float angles[3];  // degrees about X, Y, Z
    float target[3];
};

// Longest key table an animation may ask for (about 4.8 hours at 60 frames a second);
// a larger one is refused like a failed reallocation.
constexpr int kMaxMotionKeys = 1 << 20;

// What a .zof record is read against. The show reads into a Scene (MotionPlayer::load); a reader
// without GL (the pack's check) brings SceneTables of its own.
enum class RecordProblem { CannotOpen, NotAnAnimationFile, OldVersion, NameNotFound };
struct RecordTarget {
    void* context;
    Scene* scene;          // what stored keys are bound to; may be null
    SceneObject** camera;  // the Scene's camera field
    float* pixelRatio;
    int* animSpeed;        // the speed the Scene's own motions play at; may be null
    // Loads an object file: the entry of its last layer, or null when it does not load.
    SceneObject* (*loadObject)(void* context, const char* path);
    SceneObject* (*findObject)(void* context, const char* name);
    // Told of each problem with the message the reader logs for it; may be null.
    void (*problem)(void* context, RecordProblem problem, const std::string& message);
};

// How a record read ended: nothing read (the file could not be opened or is no .zof), at
// "<end>" (the next read goes on in the same file), or at the end of the file.
enum class RecordEnd { NotRead, EndTag, EndOfFile };

// Closes a record file left open after "<end>": the next read opens its own path again.
void closeRecordFile();

class MotionPlayer {
public:
    MotionPlayer();
    virtual ~MotionPlayer();
    MotionPlayer(const MotionPlayer&) = delete;
    MotionPlayer& operator=(const MotionPlayer&) = delete;

    MotionKey* keys;      // entries 0 .. lastKey, never empty
    Scene* scene;         // not owned; the Scene of the last stored key
    SceneObject* object;  // not owned; the entry moved
    int lastKey;
    int currentKey;  // the entry the next advance applies
    int animSpeed;   // from the file's <anim_speed>, 60 by default; frames per second of the show
    bool looping;
    std::uint64_t sceneSerial;  // serial of `scene` when it was bound

    // Makes the table hold entries 0 .. n; n <= 0 resets it to one zero entry and gives false.
    bool resizeKeys(int n);
    void setKey(int index, Scene* scene, SceneObject* object, const float position[3], const float angles[3]);
    void setTargetKey(int index, Scene* scene, SceneObject* object, const float target[3], const float angles[3]);
    // Fills the entries between keys by straight-line interpolation; returns the number of keys.
    int fillGaps();
    // Applies the current entry to the bound object and steps on. False when unbound (also
    // when its Scene has been destroyed) or when the last entry was played without looping.
    bool advance();
    void setLooping(bool flag);

    // Small accessors.
    bool keyPosition(int index, float position[3]) const;
    bool keyAngles(int index, float angles[3]) const;
    int currentKeyIndex() const;
    int nextSetKey() const;  // first key at or after currentKey, 0 when none
    void setCurrentKey(int index);  // out-of-range values give 0
    bool clearKey(int index);  // not the first or last entry; refills the gaps

    // Reads one record of a .zof file. True when the record ended with "<end>": the next
    // load then continues in the same file, whatever path it is given.
    bool load(Scene* scene, SceneObject** objectSlot, const char* path);
    // The same read against any target; at the end of the file the gaps are filled, and the
    // caller builds what it draws from.
    RecordEnd readRecord(const RecordTarget& target, SceneObject** objectSlot, const char* path);
    // Writes the animation as a .zof record; appendRecord adds one to the last saved file.
    bool save(const char* path);
    bool appendRecord();
};

// The hasTarget flag of the last key applied by any player (0 at program start).
int lastAppliedTargetMode();
