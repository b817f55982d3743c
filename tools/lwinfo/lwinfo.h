// lwinfo: the inspector's report writers and the value formatting they share.
#pragma once

#include "objreader/objreader.h"

#include <cstdint>
#include <string>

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

// A number that reads back to the same float ("%.9g").
std::string number(double v);
// The same, as JSON: null for infinities and NaN, which JSON cannot hold.
std::string jsonNumber(double v);
// A JSON string literal, or null for a null pointer. Bytes outside ASCII are written as
// \u00XX (the byte taken as Latin-1), so any name yields valid JSON.
std::string jsonString(const char* s);
// "PNTS" for printable IDs, else "0x504E5453"-style hex.
std::string idText(uint32_t id);
