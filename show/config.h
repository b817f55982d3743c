// The show's configuration: its record, the file it is read from and the reader. Apart from the
// show sequence, so that tools that read a show folder take the show's own reader alone.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The configuration file, relative to the show folder.
constexpr char kConfigPath[] = "IMAGES/config-zelvanore.txt";

constexpr int kShowPathSize = 128;
constexpr int kModuleCount = 12;

// The configuration values: music modules, object and animation files, display mode.
struct ShowConfig {
    char moduleFiles[kModuleCount][kShowPathSize];
    char interfaceLwoFile1[kShowPathSize];
    char interfaceLwoFile2[kShowPathSize];
    char mainModuleFile[kShowPathSize];
    char villeZofFile[kShowPathSize];
    char villeLwoFile[kShowPathSize];
    char interfaceZofFile1[kShowPathSize];
    char interfaceZofFile2[kShowPathSize];
    bool fullscreen;
    bool lightwaveSurfaces;  // objects follow their own LightWave surface model
    bool lightwaveScenes;    // LightWave scene files are played as laid out (items, motion, lights)
};

// Fills config with the values used when the configuration file is missing.
void applyBuiltInConfig(ShowConfig* config);

// What a configuration read passed over or cut, for tools that check a show folder.
struct ConfigNotes {
    std::vector<std::string> unknownTags;  // words in angle brackets that are no tag of the file
    std::vector<std::string> cutValues;    // the tags whose value was cut to 127 characters
    int droppedModules = 0;                // <module_file> tags after the twelfth
};

// Reads a configuration from an open stream into config, whose fields all start empty.
// False when the stream holds no "<Zelvanore_config_file>" word (config is then empty).
// notes, when given, receives what the reading passed over or cut.
bool readConfigStream(FILE* file, ShowConfig* config, ConfigNotes* notes = nullptr);

// Reads kConfigPath, or applies the built-in values when it cannot be opened. A file without
// the opening tag ends the program through fatalError with kNotAConfigurationText.
void readShowConfig(ShowConfig* config);
constexpr char kNotAConfigurationText[] =
    "Le fichier de configuration n'est pas un fichier de type Configuration pour ce VorarUraz!!";

// The module that function key F(index + 1) chooses, or null when its entry is "NONE" or
// the index is not a function key's.
const char* moduleForKey(const ShowConfig& config, int index);
