// The modules the configuration names, loaded by the show's music library without a sound
// device: the main module of phase 1 and the F-keys of the text phase.
#include "pack/checking.h"

#include "platform/music.h"
#include "platform/platform.h"

#include <cstring>

namespace pack {

namespace {

// Loads the module once for the report; false when the music library cannot.
bool describe(Checking& checking, const std::string& use, const std::string& path)
{
    for (const ModuleEntry& known : checking.report.modules) {
        if (known.path == path && !path.empty()) {
            ModuleEntry entry = known;
            entry.use = use;
            checking.report.modules.push_back(entry);
            return entry.loaded;
        }
    }
    ModuleEntry entry{use, path, false, "", "", 0.0, 0};
    ModuleFacts facts{};
    std::string found = path.empty() ? std::string() : lookUp(checking, path);
    if (!path.empty() && describeModule(path.c_str(), &facts)) {
        entry.loaded = true;
        entry.format = facts.format;
        entry.formatName = facts.formatName;
        entry.seconds = facts.seconds;
        entry.channels = facts.channels;
        addFile(checking, path, found);
    }
    checking.report.modules.push_back(entry);
    return entry.loaded;
}

std::string whyNot(const std::string& path)
{
    return existingPath(path.c_str()).empty() ? "not found" : "not a module the music library plays";
}

}  // namespace

void checkMainModule(Checking& checking, const ShowConfig& config)
{
    std::string path = config.mainModuleFile;
    if (path.empty()) {
        addFinding(checking, Severity::Error, kConfigPath, "no <main_module_file>: phases 1 and 2 play no music");
        describe(checking, "main", path);
        return;
    }
    if (!describe(checking, "main", path))
        addFinding(checking, Severity::Error, path,
                   whyNot(path) + ": the show logs \"" + kUnplayableModuleText + "\" and phases 1 and 2 play no music");
}

void checkKeyModules(Checking& checking, const ShowConfig& config)
{
    for (int index = 0; index < kModuleCount; ++index) {
        std::string key = "F" + std::to_string(index + 1);
        if (!moduleForKey(config, index)) {
            checking.report.modules.push_back({key, "NONE", false, "", "", 0.0, 0});
            continue;
        }
        std::string path = config.moduleFiles[index];
        if (path.empty()) {
            addFinding(checking, Severity::Warning, kConfigPath,
                       "no <module_file> for " + key + ": the key stops the music (write 'NONE' to leave it silent)");
            describe(checking, key, path);
            continue;
        }
        if (!describe(checking, key, path))
            addFinding(checking, Severity::Error, path,
                       whyNot(path) + ": " + key + " stops the music instead of playing it");
    }
}

}  // namespace pack
