// The check and the show say the same thing of the same fault: one show folder broken in many ways
// at once is checked by zelvanore-pack's check and played by the real show, and every text the
// check says the show will log stands as a line of the show's log.
#include "pack/pack.h"
#include "tests/e2e/showharness.h"
#include "tests/e2e/showtest.h"
#include "tools/lwowriter/lwowriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using std::chrono::seconds;

// A LightWave scene file, played as laid out, that loads itself (nesting deeper than the show
// reads), a file that is not there, one of neither kind, a broken object, a layer that the box
// lacks and the box, whose image is not there; a parent that is no item.
constexpr char kCityScene[] =
    "LWSC\n3\n\n"
    "LoadObjectLayer 1 10000000 IMAGES/city.lws\n"
    "LoadObjectLayer 1 10000001 IMAGES/absent.lwo\n"
    "LoadObjectLayer 1 10000002 IMAGES/notes.txt\n"
    "LoadObjectLayer 1 10000003 IMAGES/broken.lwo\n"
    "LoadObjectLayer 5 10000005 IMAGES/box.lwo\n"
    "ParentItem 10000099\n"
    "LoadObjectLayer 1 10000006 IMAGES/box.lwo\n";

// No font, no text pages, no modules, no animation of phases 2 and 3; phase 1's selects a name
// that no object has.
void writeFaultyFolder(const ShowFolder& folder)
{
    folder.write("IMAGES/config-zelvanore.txt",
                 "<Zelvanore_config_file>\n"
                 "<main_module_file> 'Musics/main.xm'\n"
                 "<ville_lwo_file> 'IMAGES/city.lws'\n"
                 "<ville_zof_file> 'IMAGES/city.zof'\n"
                 "<interface_lwo_file1> 'IMAGES/box.lwo'\n"
                 "<interface_zof_file1> 'IMAGES/phone1.zof'\n"
                 "<interface_zof_file2> 'IMAGES/phone2.zof'\n"
                 "<lightwave_scenes> ON\n"
                 "<end>\n");
    folder.write("IMAGES/city.lws", kCityScene);
    folder.write("IMAGES/notes.txt", "notes\n");
    lwo::Object box;
    lwo::Layer layer;
    lwo::addBox(layer, {-1, -1, -1}, {1, 1, 1}, 0);
    box.layers.push_back(layer);
    const lwo::Bytes boxBytes = lwo::writeLwo2(box);
    lwo::writeFile(folder.file("IMAGES/broken.lwo"), lwo::truncated(boxBytes, boxBytes.size() / 2));
    writeBoxObject(folder, "IMAGES/box.lwo", 1.0f);
    std::filesystem::remove(folder.file("IMAGES/box.lwo.bmp"));
    folder.write("IMAGES/city.zof",
                 "Zuno_Object_File\n<name_selection> 'ghost'\n<keyframe> 0\n<pos> 0 0 10\n<ang> 0 0 0\n");
}

// What a finding says the show logs: the text it quotes, or (the notes on a scene file, which the
// show logs after the file's name) the whole message. Empty for a finding that quotes nothing.
std::string showText(const pack::Finding& finding)
{
    for (const char* lead : {"the show logs \"", "the show stops with the box \""}) {
        std::size_t start = finding.message.find(lead);
        if (start != std::string::npos) {
            start += std::string(lead).size();
            return finding.message.substr(start, finding.message.find('"', start) - start);
        }
    }
    const std::string scene = ".lws";
    if (finding.path.size() > scene.size() && finding.path.compare(finding.path.size() - scene.size(), scene.size(), scene) == 0)
        return "scene '" + finding.path + "': " + finding.message;
    return "";
}

// True when the log holds text after the engine's or the warnings' prefix. (The object reader's
// own line has no line end: the engine's next line goes on after it.)
bool logSays(const std::string& log, const std::string& text)
{
    for (const char* prefix : {"Tarvelin3DV3:: ", "[Vireo-Lunt2 Warning]:: Attention, <"}) {
        if (log.find(prefix + text) != std::string::npos)
            return true;
    }
    return false;
}

class CheckAndShow : public PrivateShowTest {};

TEST_F(CheckAndShow, PrintTheSameTextForTheSameFault)
{
    writeFaultyFolder(folder);
    const pack::CheckReport report = pack::checkShowFolder(folder.path);
    process = startShow(folder);
    ASSERT_EQ(waitForShow(process, seconds(120)), 0) << showReport(folder);
    const std::string log = showLog(folder);

    std::vector<std::string> compared;
    for (const pack::Finding& finding : report.findings) {
        const std::string text = showText(finding);
        if (text.empty())
            continue;
        EXPECT_TRUE(logSays(log, text)) << "the check: " << finding.path << ": " << finding.message
                                           << "\nthe show's log:\n" << log;
        compared.push_back(text);
    }
    // Every fault of the folder was among the texts compared.
    const struct {
        const char* fault;
        const char* fragment;
    } faults[] = {
        {"a scene file that loads itself", "Scene imbriquee trop profondement, 'IMAGES/city.lws'"},
        {"a file that is not there", " 'IMAGES/absent.lwo' Fichier Inexistant"},
        {"a file of neither kind", "Format inconnu"},
        {"a broken object", "is not chargeable"},
        {"an image that is not there", "impossible de charger 'IMAGES/box.lwo.bmp'"},
        {"an item that does not load", "IMAGES/absent.lwo\" did not load"},
        {"a layer the object lacks", ": the object has no such layer"},
        {"a parent that is no item", "10000099"},
        {"no font", "Impossible de charger la Texture de la font"},
        {"no text pages", "Fichier de textes introuvable"},
        {"no main module", "Probleme de jouer le module"},
        {"a name that no object has", "ghost Objet Introuvable"},
        {"no animation file", "tentative de lecture de:<IMAGES/phone1.zof>"},
    };
    for (const auto& expected : faults) {
        bool found = false;
        for (const std::string& text : compared)
            found |= text.find(expected.fragment) != std::string::npos;
        EXPECT_TRUE(found) << expected.fault << ": no finding of the check quotes '" << expected.fragment << "'\n"
                           << pack::textReport(report);
    }
}

}  // namespace
