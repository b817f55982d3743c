// The configuration file: module, object and animation paths of the show, and the display mode.
#include "show/config.h"

#include "platform/platform.h"

#include <cstring>

namespace {

// A word in angle brackets: what the file's tags look like.
bool looksLikeTag(const char* word)
{
    // A bare "<>" has length 2 and is not taken for a tag; "<a>", with length 3, is the shortest
    // that is.
    size_t length = std::strlen(word);
    return length > 2 && word[0] == '<' && word[length - 1] == '>';
}

// Copies a tag's value into its field, noting when it is cut.
void copyValue(char* field, const char* value, const char* tag, ConfigNotes* notes)
{
    // The last byte of a field is kept for the terminator, so a value of exactly kShowPathSize - 1
    // characters still fits and is not noted. Without notes the value is cut silently.
    if (notes && std::strlen(value) > kShowPathSize - 1)
        notes->cutValues.push_back(tag);
    // strncpy writes no terminator when the value fills the whole count, so the last byte is set
    // by hand.
    std::strncpy(field, value, kShowPathSize - 1);
    field[kShowPathSize - 1] = '\0';
}

void copyPath(char* field, const char* value)
{
    std::strncpy(field, value, kShowPathSize - 1);
    field[kShowPathSize - 1] = '\0';
}

// The field a path tag sets, or null when word is not one of the path tags.
char* pathFieldOf(ShowConfig* config, const char* word)
{
    struct PathTag {
        const char* tag;
        char* field;
    };
    // Built anew on each call, because the entries point into the config passed in.
    const PathTag tags[] = {
        {"<main_module_file>", config->mainModuleFile},
        {"<ville_zof_file>", config->villeZofFile},
        {"<interface_zof_file1>", config->interfaceZofFile1},
        {"<interface_zof_file2>", config->interfaceZofFile2},
        {"<ville_lwo_file>", config->villeLwoFile},
        {"<interface_lwo_file1>", config->interfaceLwoFile1},
        {"<interface_lwo_file2>", config->interfaceLwoFile2},
    };
    for (const PathTag& entry : tags) {
        if (std::strcmp(word, entry.tag) == 0)
            return entry.field;
    }
    return nullptr;
}

// Skips everything before the opening tag and leaves the stream just behind it, where
// readConfigStream reads on. False when the words run out first.
bool findOpeningTag(FILE* file)
{
    char word[kShowPathSize];
    while (readWord(file, word, sizeof word)) {
        if (std::strcmp(word, "<Zelvanore_config_file>") == 0)
            return true;
    }
    return false;
}

// The switch a tag sets: on only when the next word is exactly "ON".
bool* switchFieldOf(ShowConfig* config, const char* word)
{
    if (std::strcmp(word, "<fullscreen>") == 0)
        return &config->fullscreen;
    if (std::strcmp(word, "<lightwave_surfaces>") == 0)
        return &config->lightwaveSurfaces;
    if (std::strcmp(word, "<lightwave_scenes>") == 0)
        return &config->lightwaveScenes;
    return nullptr;
}

}  // namespace

void applyBuiltInConfig(ShowConfig* config)
{
    static const char* const modules[kModuleCount] = {
        "Musics/mod1.xm", "Musics/mod2.xm", "Musics/mod3.xm", "Musics/mod4.xm",
        "Musics/mod5.xm", "Musics/mod6.xm", "Musics/main.xm", "Musics/mod3.xm",
        "Musics/mod4.xm", "Musics/mod5.xm", "Musics/mod1.xm", "Musics/mod2.xm",
    };
    // The two lightwave switches are not set below, so they stay off through this clearing. It
    // also means ShowConfig must remain plain data.
    std::memset(config, 0, sizeof *config);
    copyPath(config->mainModuleFile, "Musics/main.xm");
    for (int i = 0; i < kModuleCount; ++i)
        copyPath(config->moduleFiles[i], modules[i]);
    copyPath(config->villeZofFile, "IMAGES/ville-zelvanore.zof");
    copyPath(config->interfaceZofFile1, "IMAGES/telephonemove1.zof");
    copyPath(config->interfaceZofFile2, "IMAGES/telephonemove2.zof");
    copyPath(config->villeLwoFile, "IMAGES/ville-zelvanore.lwo");
    copyPath(config->interfaceLwoFile1, "IMAGES/telephone2.lwo");
    copyPath(config->interfaceLwoFile2, "IMAGES/telephone2.lwo");
    config->fullscreen = false;
}

// A thirteenth or later <module_file> is read from the file and dropped: the first twelve
// keep their keys.
bool readConfigStream(FILE* file, ShowConfig* config, ConfigNotes* notes)
{
    // Tags absent from the file leave their paths empty and their switches off. The old contents
    // are gone even when false is returned.
    std::memset(config, 0, sizeof *config);
    if (!findOpeningTag(file))
        return false;
    int moduleCount = 0;
    char word[kShowPathSize];
    while (readWord(file, word, sizeof word)) {
        if (std::strcmp(word, "<end>") == 0)
            break;
        // A path tag given twice keeps its last value, while each <module_file> takes the next
        // slot.
        if (char* field = pathFieldOf(config, word)) {
            copyValue(field, readDelimited(file, "'"), word, notes);
        } else if (std::strcmp(word, "<module_file>") == 0) {
            // Read before the count is checked, so that a dropped module's value is not taken for
            // the next words of the file.
            const char* value = readDelimited(file, "'");
            if (moduleCount < kModuleCount)
                copyValue(config->moduleFiles[moduleCount++], value, word, notes);
            else if (notes)
                ++notes->droppedModules;
        } else if (bool* flag = switchFieldOf(config, word)) {
            char mode[kShowPathSize];
            readWord(file, mode, sizeof mode);
            *flag = std::strcmp(mode, "ON") == 0;
        } else if (notes && looksLikeTag(word)) {
            // Only the tag is noted; whatever follows it goes through this loop as ordinary words,
            // and words that do not look like tags are passed over.
            notes->unknownTags.push_back(word);
        }
    }
    // A file that stops without <end> is accepted as well.
    return true;
}

// A file that cannot be opened gives the built-in configuration, but one that opens without the
// opening tag is fatal.
void readShowConfig(ShowConfig* config)
{
    FILE* file = openFound(kConfigPath, "r");
    if (!file) {
        applyBuiltInConfig(config);
        return;
    }
    const bool valid = readConfigStream(file, config);
    std::fclose(file);
    if (!valid)
        fatalError(kNotAConfigurationText);
}

// Null for an index out of range or a slot holding "NONE". A slot the file never filled gives an
// empty string, not null. The result points into config and lives no longer than it.
const char* moduleForKey(const ShowConfig& config, int index)
{
    if (index < 0 || index >= kModuleCount)
        return nullptr;
    if (std::strcmp(config.moduleFiles[index], "NONE") == 0)
        return nullptr;
    return config.moduleFiles[index];
}
