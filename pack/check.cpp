// The check's sequence: the configuration, then what each phase of the show reads, in the show's
// order, with the working directory in the show folder meanwhile.
#include "pack/checking.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace pack {

namespace {

void silent(const std::string&) {}

// The show's log stays off the check's output; the working directory is the folder's.
struct QuietFolder {
    std::filesystem::path previous;
    bool entered = false;
    explicit QuietFolder(const std::string& folder)
    {
        std::error_code error;
        previous = std::filesystem::current_path(error);
        std::filesystem::current_path(folder, error);
        entered = !error;
        setLogSink(silent);
        closeRecordFile();
    }
    ~QuietFolder()
    {
        closeRecordFile();
        setLogSink(nullptr);
        std::error_code error;
        std::filesystem::current_path(previous, error);
    }
};

// The configuration, as the show reads it; false when the show would stop at it.
bool readConfiguration(Checking& checking, ShowConfig& config)
{
    std::string found = lookUp(checking, kConfigPath);
    if (found.empty()) {
        addFinding(checking, Severity::Warning, kConfigPath, "not found: the show plays its built-in file names");
        applyBuiltInConfig(&config);
        return true;
    }
    addFile(checking, kConfigPath, found);
    FILE* file = std::fopen(found.c_str(), "r");
    ConfigNotes notes;
    bool valid = file && readConfigStream(file, &config, &notes);
    if (file)
        std::fclose(file);
    if (!valid) {
        addFinding(checking, Severity::Error, kConfigPath,
                   std::string("no <Zelvanore_config_file> tag: the show stops with the box \"") +
                       kNotAConfigurationText + "\"");
        return false;
    }
    for (const std::string& tag : notes.unknownTags)
        addFinding(checking, Severity::Warning, kConfigPath, "unknown tag " + tag + ": the show ignores it");
    for (const std::string& tag : notes.cutValues)
        addFinding(checking, Severity::Warning, kConfigPath,
                   "the value of " + tag + " is longer than 127 characters: the show cuts it");
    if (notes.droppedModules > 0)
        addFinding(checking, Severity::Warning, kConfigPath,
                   std::to_string(notes.droppedModules) +
                       " <module_file> tag(s) after the twelfth: the show reads and drops them");
    return true;
}

// A phase's object file; an empty path leaves the phase without an object.
void checkPhaseObject(Checking& checking, const char* path, const char* tag, int phase)
{
    if (*path == '\0') {
        addFinding(checking, Severity::Error, kConfigPath,
                   std::string("no ") + tag + ": phase " + std::to_string(phase) + " shows no object");
        return;
    }
    checkContentFile(checking, path);
}

void checkPhaseAnimation(Checking& checking, AnimationState& animations, const char* path, const char* tag,
                         int phase)
{
    if (*path == '\0' && animations.openFile.empty()) {
        addFinding(checking, Severity::Error, kConfigPath,
                   std::string("no ") + tag + ": phase " + std::to_string(phase) + " has no animation");
        return;
    }
    checkAnimation(checking, animations, path, phase);
}

// The tables of a phase's Scene as the show makes it, in the show's window; freed with their entries.
struct PhaseTables {
    std::unique_ptr<SceneTables> tables{new (std::nothrow) SceneTables()};
    bool started = tables && startSceneTables(*tables, static_cast<float>(kWindowWidth) / static_cast<float>(kWindowHeight));
    ~PhaseTables()
    {
        if (tables)
            releaseSceneTables(*tables);
    }
};

// False when the check cannot make the tables (out of memory).
bool checkPhases(Checking& checking, const ShowConfig& config)
{
    AnimationState animations;
    {
        PhaseTables city;
        if (!city.started)
            return false;
        checking.phase = city.tables.get();
        checking.phaseScenes.clear();
        checkPhaseObject(checking, config.villeLwoFile, "<ville_lwo_file>", 1);
        checkFont(checking);
        checkPhaseAnimation(checking, animations, config.villeZofFile, "<ville_zof_file>", 1);
        checkMainModule(checking, config);
    }
    {
        PhaseTables telephone;
        if (!telephone.started)
            return false;
        checking.phase = telephone.tables.get();
        checking.phaseScenes.clear();
        checkPhaseObject(checking, config.interfaceLwoFile1, "<interface_lwo_file1>", 2);
        checkPhaseAnimation(checking, animations, config.interfaceZofFile1, "<interface_zof_file1>", 2);
        animations.player.setLooping(false);

        checkTextPages(checking);
        animations.player.resizeKeys(1);
        checkPhaseAnimation(checking, animations, config.interfaceZofFile2, "<interface_zof_file2>", 3);
    }
    checking.phase = nullptr;
    checkKeyModules(checking, config);
    return true;
}

}  // namespace

int CheckReport::errors() const
{
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return f.severity == Severity::Error; }));
}

int CheckReport::warnings() const
{
    return static_cast<int>(findings.size()) - errors();
}

void addFinding(Checking& checking, Severity severity, const std::string& path, const std::string& message)
{
    std::vector<Finding>& findings = checking.report.findings;
    bool known = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.severity == severity && f.path == path && f.message == message;
    });
    if (!known)
        findings.push_back({severity, path, message});
}

void addFile(Checking& checking, const std::string& name, const std::string& source)
{
    std::string key = name;
    toForwardSlashes(key.data());
    std::vector<ShowFile>& files = checking.report.files;
    bool known = std::any_of(files.begin(), files.end(), [&](const ShowFile& f) { return f.name == key; });
    if (!known) {
        files.push_back({key, source});
        checkFolderBounds(checking, key);
    }
}

std::string lookUp(Checking& checking, const std::string& path)
{
    std::string found = existingPath(path.c_str());
    if (!found.empty() && found != path)
        addFinding(checking, Severity::Warning, path,
                   "found only as '" + found +
                       "' (another letter case): a web server or an archive keeps letter case; the packages "
                       "store it under the name written here");
    return found;
}

CheckReport checkShowFolder(const std::string& folder)
{
    CheckReport report;
    report.folder = folder;
    QuietFolder quiet(folder);
    Checking checking{report, SurfaceModel::Design};
    if (!quiet.entered) {
        addFinding(checking, Severity::Error, folder, "not a folder that can be entered");
        return report;
    }
    ShowConfig config;
    if (!readConfiguration(checking, config))
        return report;
    checking.model = surfaceModelFor(config.lightwaveSurfaces);
    checking.sceneFiles = sceneFileModelFor(config.lightwaveScenes);
    if (!checkPhases(checking, config))
        addFinding(checking, Severity::Error, folder, "out of memory for the check");
    return report;
}

}  // namespace pack
