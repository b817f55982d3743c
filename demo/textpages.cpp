// The pages scrolled in the text phase: title, keys, track list, credits, in Latin-1.
#include "makedemo.h"

#include <cstdio>

#include "demo/songs/songs.h"

namespace demo {

namespace {

// Writes the text file of the scrolled pages: a short header with the page and line counts, then
// each page as quoted lines. Every page function returns UTF-8 lines, and appendPage brings them
// to the common height and converts them to Latin-1 on the way out. The song titles, tempos and
// keys come from songSummaries, so those lines follow the plans. A page longer than this constant
// loses its last lines without notice, so count them when editing.
constexpr int kLinesPerPage = 20;

using Page = std::vector<std::string>;

// The source is UTF-8; the show's font is indexed by Latin-1 codes.
std::string toLatin1(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // A lead byte 110xxxxx carries five bits and the next byte six. For é, C3 A9 gives 3 << 6
        // | 0x29 = 0xE9. Page texts must stay within U+00FF: higher two-byte characters lose their
        // top bits in the cast, and longer sequences are copied byte by byte.
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string functionKeyLine(int key, const std::string& file)
{
    char line[64];
    for (const SongSummary& song : songSummaries())
        if (song.file == file) {
            // The number is padded to two places so that titles line up: " F3   Midnight Tram"
            // above " F12  ...". Longer lines are cut at 63 characters.
            std::snprintf(line, sizeof line, " F%-2d  %s", key, song.title.c_str());
            return line;
        }
    // A path that matches no song exactly leaves a blank line on the page, not an error.
    return "";
}

Page titlePage()
{
    return {"", "", "      Z E L V A N O R E", "", "   ~ a music disk in 3D ~", "", "",
            "  Seven tracker tunes, one city", "  at night and a telephone that", "  remembers it.",
            "", "  Bienvenue à bord !", "", "", "  Sit back, turn the volume up", "  and let the pages roll.",
            "", "", "", "        ----====----"};
}

Page keysPage()
{
    // The same function keys as the built-in configuration.
    const char* files[12] = {"Musics/mod1.xm", "Musics/mod2.xm", "Musics/mod3.xm", "Musics/mod4.xm",
                             "Musics/mod5.xm", "Musics/mod6.xm", "Musics/main.xm", "Musics/mod3.xm",
                             "Musics/mod4.xm", "Musics/mod5.xm", "Musics/mod1.xm", "Musics/mod2.xm"};
    Page page = {"  HOW TO USE THIS DISK", "  --------------------", "",
                 "  F1 to F12 choose the music,", "  Esc ends the show.", ""};
    // Six heading lines and twelve keys make 18; appendPage pads the rest.
    for (int k = 0; k < 12; ++k)
        page.push_back(functionKeyLine(k + 1, files[k]));
    return page;
}

Page trackPage()
{
    Page page = {"  THE TRACK LIST", "  --------------", ""};
    // Two lines a song: 3 of heading, 14 for seven songs and 3 at the end fill the page exactly.
    // An eighth song would push the closing lines off.
    for (const SongSummary& song : songSummaries()) {
        char line[64];
        std::snprintf(line, sizeof line, "  %s", song.title.c_str());
        page.push_back(line);
        std::snprintf(line, sizeof line, "     %d bpm, %s", song.bpm, song.key.c_str());
        page.push_back(line);
    }
    page.push_back("");
    page.push_back("  Eight channels each, all");
    page.push_back("  instruments synthesized.");
    return page;
}

Page creditsPage()
{
    return {"  CREDITS", "  -------", "", "  Everything on this disk is", "  made by makedemo, the",
            "  generator of the Zelvanore", "  project, from its own code:", "",
            "  - the city, its streets, towers", "    and neon signs,", "  - the telephone and its keys,",
            "  - the camera flights,", "  - every texture and this font,", "  - the seven XM modules,",
            "    notes and sampled waves.", "", "  No file was borrowed.", "", "  Code, music and pixels:",
            "  the Zelvanore team."};
}

Page frenchPage()
{
    // These accents and guillemets all lie in Latin-1, so each becomes one byte; a letter such as
    // œ would not.
    return {"  EN FRANÇAIS", "  -----------", "", "  Un disque musical à l'ancienne :",
            "  sept modules composés pour", "  lui, une ville la nuit, des", "  néons et un téléphone qui",
            "  garde l'image de la cité.", "", "  F1 à F12 : choisir la musique.", "  Échap : quitter le spectacle.",
            "", "  « Ça groove, même à l'écran ! »", "", "  Lettres accentuées :",
            "  à â ç é è ê ë î ï ô ù û ü ÿ", "  À Â Ç É È Ê Ë Î Ï Ô Ù Û Ü", "", "", "  Bonne écoute !"};
}

Page ownDiskPage()
{
    return {"  MAKE YOUR OWN DISK", "  ------------------", "",
            "  Replace the files of IMAGES/", "  and Musics/ with your own:", "",
            "  - a LightWave object and its", "    .zof flight for the city,",
            "  - an object with a surface", "    named screenshoot for the", "    interface,",
            "  - modules in Musics/,", "  - these pages in", "    text-zelvanore.txt.", "",
            "  config-zelvanore.txt names", "  them all.", "", "  Thanks for watching!", ""};
}

void appendPage(std::string& out, Page page)
{
    // `page` is a copy, so the caller's list stays as it was. Short pages gain empty lines, which
    // are still written as "" to keep the line count true.
    page.resize(kLinesPerPage);
    for (const std::string& line : page)
        out += "<Text> \"" + toLatin1(line) + "\"\n";
    out += "\n";
}

}  // namespace

std::string textPagesText()
{
    const std::vector<Page> pages = {titlePage(), keysPage(), trackPage(), creditsPage(),
                                     frenchPage(), ownDiskPage()};
    std::string out = "Text pages of the Zelvanore disk (Latin-1).\n\n";
    // Counted from the list, so a page added above is announced without another change.
    out += "<Pages> " + std::to_string(pages.size()) + "\n";
    out += "<Lines> " + std::to_string(kLinesPerPage) + "\n\n";
    for (const Page& page : pages)
        appendPage(out, page);
    return out;
}

}  // namespace demo
