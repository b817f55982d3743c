// lwinfo: the inspector's report writers and the value formatting they share.
#pragma once

#include "lightwavescene/lightwavescene.h"
#include "objreader/objreader.h"

#include <cstdint>
#include <string>
#include <vector>

struct ReportOptions {
    bool polygons = false;  // also list every polygon of every layer
};

// The whole report as text: one line per layer, vertex map, surface, clip and envelope.
std::string textReport(const Model& model, const char* path, const ReportOptions& options);
// The whole report as one JSON object followed by a line end; `log` is what the loader printed.
std::string jsonReport(const Model& model, const char* path, const std::string& log,
                       const ReportOptions& options);

// The lines of --lightwave-surfaces (text report): per layer what the show's LightWave
// surface mode tessellates, splits and subdivides, and the surfaces with vertex colours.
std::string lightwaveReport(const Model& model);

// ---- Scene files (scene_summary.cpp, scene_text_report.cpp, scene_json_report.cpp) ----

// Whether the file starts with "LWSC", the magic of a LightWave scene file.
bool isSceneFile(const char* path);
// Reads and parses a whole scene file; false with a one-line message.
bool readSceneFile(const char* path, lws::LightWaveScene& scene, std::string& error);

// An item's world pose at one time: position, and heading, pitch, bank in degrees.
struct WorldPose {
    double time = 0;  // seconds
    lws::Vector3 position;
    lws::Angles degrees;
};

// What the reports say of a scene beyond its record: its time span and every item's world pose
// at the first and the last time.
struct SceneSummary {
    double start = 0, end = 0;  // seconds
    std::vector<WorldPose> first, last;  // indexed as the items
};
SceneSummary summariseScene(const lws::LightWaveScene& scene);

// Names for the reports: "object", "null", "light", "camera"; "distant", "point", "spot",
// "linear", "area"; "x", "y", "z", "heading", "pitch", "bank", "scaleX", "scaleY", "scaleZ".
const char* kindName(lws::ItemKind kind);
const char* lightTypeName(lws::LightType type);
extern const char* const kChannelNames[lws::kChannelCount];

std::string sceneTextReport(const lws::LightWaveScene& scene, const SceneSummary& summary, const char* path);
// One JSON object followed by a line end.
std::string sceneJsonReport(const lws::LightWaveScene& scene, const SceneSummary& summary, const char* path);

// A number that reads back to the same float ("%.9g").
std::string number(double v);
// The same, as JSON: null for infinities and NaN, which JSON cannot hold.
std::string jsonNumber(double v);
// A JSON string literal, or null for a null pointer. Bytes outside ASCII are written as
// \u00XX (the byte taken as Latin-1), so any name yields valid JSON.
std::string jsonString(const char* s);
// "PNTS" for printable IDs, else "0x504E5453"-style hex.
std::string idText(uint32_t id);
