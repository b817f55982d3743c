// Keyframe animation: the MotionPlayer that applies one key per frame to one entry of a
// Scene, the reader and writer of the .zof animation files, and the camera of a LightWave scene
// as the show's camera (an animation of its own with <lightwave_scenes> ON, and zofcam's).
#pragma once

#include "engine/engine.h"
#include "lightwavescene/lightwavescene.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // The animation is a LightWave scene's camera: key n stands at the scene's time
    // n / animSpeed after its first frame, so the phase's clock starts again with key 0.
    bool sceneAnimation;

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
    // load then continues in the same file, whatever path it is given. Where the Scene plays
    // LightWave scenes as laid out (and no record is left open), a path that names a scene file
    // loads that scene's camera instead (loadSceneCamera).
    bool load(Scene* scene, SceneObject** objectSlot, const char* path);
    // The camera of the LightWave scene file at path as the animation of the Scene's camera entry
    // (objectSlot is pointed at it): the Scene plays the scene (see playSceneFile), the view is
    // its rendered camera, one key a frame at kSceneAnimSpeed over the scene's frame range on
    // its own clock, and the projection follows the camera's lens. The display lists are built.
    // False: it has no "<end>" to continue from.
    bool loadSceneCamera(Scene& scene, SceneObject** objectSlot, const char* path);
    // The same read against any target; at the end of the file the gaps are filled, and the
    // caller builds what it draws from.
    RecordEnd readRecord(const RecordTarget& target, SceneObject** objectSlot, const char* path);
    // Writes the animation as a .zof record; appendRecord adds one to the last saved file.
    bool save(const char* path);
    bool appendRecord();
};

// The hasTarget flag of the last key applied by any player (0 at program start).
int lastAppliedTargetMode();

// ---- A LightWave scene's camera as the show's camera (lightwavecamera.cpp) ----

// The rate a scene's camera is sampled and played at, frames per second: the show's default.
constexpr int kSceneAnimSpeed = 60;

// A camera as LightWave states it: position, and heading, pitch, bank in degrees, in LightWave's
// left-handed frame (+X right, +Y up, +Z forward).
struct LightWaveCamera {
    lws::Vector3 position;
    double heading = 0;
    double pitch = 0;
    double bank = 0;
};

// The angle (degrees) plus whole turns that lies nearest to reference.
double nearestTurn(double degrees, double reference);

// The renderer's angles (degrees about X, then Y, then Z) that show what the LightWave camera
// sees. Of the equivalent triples the one nearest `reference` is taken (each angle within half a
// turn of it), so that consecutive frames change smoothly.
lws::Vector3 rendererAngles(const LightWaveCamera& camera, lws::Vector3 reference);

// The renderer's camera poses (position, angles) of consecutive cameras, each turned nearest the
// one before. False (with the frame in error) when a value is not finite or too large for a float.
bool cameraPoses(const std::vector<LightWaveCamera>& cameras, std::vector<ObjectPose>& poses, std::string& error);

// Item `camera` of the scene at time t (seconds) in world space: through its parents (with their
// pivots), turned toward its target. Another index (-1: the scene has no camera) stands at the
// origin looking along +Z.
LightWaveCamera sceneCameraAt(const lws::LightWaveScene& scene, int camera, double t);

// The same at the times start + n / rate, n = 0 .. frames - 1.
std::vector<LightWaveCamera> sampleSceneCamera(const lws::LightWaveScene& scene, int camera, double start,
                                               int frames, double rate);

// How many frames at `rate` the span from start to end takes, both ends included (rounded to the
// nearest frame). False with a message when end comes before start or the frames exceed the
// longest key table.
bool sceneFrameCount(double start, double end, double rate, int& frames, std::string& error);
