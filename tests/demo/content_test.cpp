// The generator's content, checked in memory: font, text pages, configuration, camera
// flights and song plans.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "demo/city.h"
#include "demo/glyphs.h"
#include "demo/makedemo.h"
#include "demo/songs/plans.h"
#include "demo/telephone.h"

namespace {

using demo::CameraKey;
using demo::Vec3;
using demo::operator+;
using demo::operator-;
using demo::operator*;

// The words of a text, with quoted values ('...' or "...") kept as one word each.
std::vector<std::string> words(const std::string& text)
{
    // Scans left to right with i at the start of the next word. The text <Text> 'a b' gives two
    // words, the tag and 'a b' with its quotes.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        char quote = text[i] == '\'' || text[i] == '"' ? text[i] : 0;
        // For a quoted word, end lands just past the closing mark. For a plain one it starts at i,
        // and the loop below moves it to the next blank or the end of the text.
        size_t end = quote ? text.find(quote, i + 1) + 1 : i;
        while (!quote && end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// Cuts the first and last character without looking at them, so it must be given words known to be
// quoted: 'abc' gives abc, '' gives an empty string.
std::string unquoted(const std::string& word)
{
    return word.size() >= 2 ? word.substr(1, word.size() - 2) : word;
}

// ---- Font -------------------------------------------------------------------------------

int litPixels(const demo::Image& font, int cell)
{
    // Cells lie in rows of 16, and callers pass code - 32 as the cell. Code 65 is cell 33: column
    // 1, row 2, so x runs from 16 to 31 and y from 32 to 47. Each comparison adds 1 or 0.
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            lit += demo::pixelAt(font, (cell % 16) * 16 + x, (cell / 16) * 16 + y).r > 0.25f;
    return lit;
}

TEST(Font, IsA256SquareOfWhiteOnBlackGrey)
{
    demo::Image font = demo::fontImage();
    ASSERT_EQ(font.width, 256);
    ASSERT_EQ(font.height, 256);
    for (size_t i = 0; i < font.pixels.size(); i += 3) {
        ASSERT_EQ(font.pixels[i], font.pixels[i + 1]);
        ASSERT_EQ(font.pixels[i], font.pixels[i + 2]);
    }
}

TEST(Font, EveryPrintableAsciiAndFrenchLetterHasAGlyphInItsCell)
{
    demo::Image font = demo::fontImage();
    std::string french = "\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF9\xFB\xFC\xFF"
                         "\xC0\xC2\xC7\xC8\xC9\xCA\xCB\xCE\xCF\xD4\xD9\xDB\xDC\xAB\xBB";
    // Starts at 33 because the space, code 32, is blank. Three lit pixels are enough, as this
    // range holds marks as small as the full stop; the letters below need nine.
    for (int code = 33; code < 127; ++code)
        EXPECT_GE(litPixels(font, code - 32), 3) << "code " << code;
    // unsigned char keeps the codes positive: 0xE9 is 233, in cell 201. As a signed char it would
    // be -23 and give a cell below zero.
    for (unsigned char code : french)
        EXPECT_GT(litPixels(font, code - 32), 8) << "code " << int(code);
}

TEST(Font, BlanksAndCellsBeyondCode255StayBlack)
{
    demo::Image font = demo::fontImage();
    for (int cell : {0, 127 - 32, 128 - 32, 159 - 32, 160 - 32})
        EXPECT_EQ(litPixels(font, cell), 0) << "cell " << cell;
    // Code 255 sits in cell 223, so the last two rows of the 16 x 16 grid, cells 224 to 255,
    // belong to no one-byte code.
    for (int cell = 224; cell < 256; ++cell)
        EXPECT_EQ(litPixels(font, cell), 0) << "cell " << cell;
}

TEST(Font, AccentedLettersDifferFromTheirBaseAndFromEachOther)
{
    demo::Image font = demo::fontImage();
    // Copies the red byte of a cell's 256 pixels, row by row. Exact bytes are compared because
    // different shapes may light equally many pixels.
    auto cellBytes = [&](int code) {
        std::vector<uint8_t> bytes;
        int cell = code - 32;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                bytes.push_back(font.pixels[(size_t((cell / 16) * 16 + y) * 256 + (cell % 16) * 16 + x) * 3]);
        return bytes;
    };
    const int cases[][2] = {{'e', 0xE9}, {0xE9, 0xE8}, {0xE8, 0xEA}, {'E', 0xC9}, {'c', 0xE7},
                            {'a', 0xE0}, {'O', 'Q'}, {'l', '1'}, {'0', 'O'}};
    for (const auto& c : cases)
        EXPECT_NE(cellBytes(c[0]), cellBytes(c[1])) << c[0] << " vs " << c[1];
}

TEST(Font, GlyphsStayInsideTheirCell)
{
    // Every stroke point, drawn with the font's pen, lands within 16 x 16 pixels.
    for (int code = 32; code < 256; ++code)
        for (const demo::Polyline& line : demo::glyphStrokes(code))
            for (demo::StrokePoint p : line) {
                // Stroke y grows upward from pixel row 12.6, hence the minus sign: the point (4,
                // 8) lands at x 7, y 1. The factors are written out here, so a change of the pen
                // where the font is drawn has to be repeated in this line.
                float x = 1.0f + p.x * 1.5f, y = 12.6f - p.y * 1.45f;
                EXPECT_GE(x, 0.0f) << "code " << code;
                EXPECT_LE(x, 15.0f) << "code " << code;
                EXPECT_GE(y, 0.0f) << "code " << code;
                EXPECT_LE(y, 16.0f) << "code " << code;
            }
}

TEST(Font, BmpHeaderDescribesA24BitImage)
{
    std::vector<uint8_t> bmp = demo::bmpBytes(demo::fontImage());
    // Least significant byte first: a size of 196662 is stored as 36 00 03 00 in hexadecimal. The
    // bytes are promoted to int, so the sizes compared with the result are cast to int.
    auto le32 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24; };
    // 54 bytes of headers, then the pixels. BMP rows are padded to a multiple of 4 bytes; 256 x 3
    // = 768 already is one. Asserted first because the reads below use fixed offsets.
    ASSERT_EQ(bmp.size(), 54u + 256u * 256u * 3u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(2), int(bmp.size()));
    EXPECT_EQ(le32(18), 256);
    EXPECT_EQ(le32(22), 256);
    EXPECT_EQ(bmp[28], 24);
}

// ---- Text pages -------------------------------------------------------------------------

struct Pages {
    int pages = 0, lines = 0;
    std::vector<std::string> texts;
};

Pages readPages(const std::string& text)
{
    Pages p;
    std::vector<std::string> w = words(text);
    // Takes a value from the word after its tag; stopping one word early keeps w[i + 1] in range.
    // Quoted values still have their marks here, so a page line reading <Text> is not mistaken for
    // the tag.
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] == "<Pages>") p.pages = std::atoi(w[i + 1].c_str());
        if (w[i] == "<Lines>") p.lines = std::atoi(w[i + 1].c_str());
        if (w[i] == "<Text>") p.texts.push_back(unquoted(w[i + 1]));
    }
    return p;
}

TEST(TextPages, AtLeastFourPagesOfTwentyLinesAllFilled)
{
    Pages p = readPages(demo::textPagesText());
    EXPECT_GE(p.pages, 4);
    EXPECT_EQ(p.lines, 20);
    // A blank line still needs its own <Text> entry: four pages must give 80.
    EXPECT_EQ(int(p.texts.size()), p.pages * p.lines);
}

TEST(TextPages, LinesFitTheRightHalfWhereThePagesRest)
{
    // A resting page starts at x 318 and the font advances 9 pixels a character.
    for (const std::string& line : readPages(demo::textPagesText()).texts) {
        // At most 35 characters: 318 + 9 x 35 = 633, while 36 would reach 642. size() counts
        // characters because the text has one byte for each.
        EXPECT_LE(318 + 9 * int(line.size()), 640) << line;
        EXPECT_EQ(line.find('"'), std::string::npos);
        for (unsigned char c : line)
            EXPECT_TRUE(c >= 32 && c != 127 && (c < 128 || c >= 160)) << int(c);
    }
}

TEST(TextPages, TellTheKeysTheTracksAndTheCredits)
{
    Pages p = readPages(demo::textPagesText());
    std::string all;
    for (const std::string& line : p.texts)
        all += line + "\n";
    for (const char* needle : {"Z E L V A N O R E", "F1", "F12", "Esc", "CREDITS", "makedemo"})
        EXPECT_NE(all.find(needle), std::string::npos) << needle;
    for (const demo::SongSummary& song : demo::songSummaries())
        EXPECT_NE(all.find(song.title), std::string::npos) << song.title;
    // The letter must occur as its single Latin-1 byte, and its two-byte UTF-8 form must not
    // occur.
    EXPECT_NE(all.find("\xE0"), std::string::npos) << "Latin-1, not UTF-8";
    EXPECT_EQ(all.find("\xC3\xA0"), std::string::npos);
}

// ---- Configuration ----------------------------------------------------------------------

TEST(Configuration, SpellsOutTheBuiltInValuesWindowed)
{
    std::vector<std::string> w = words(demo::configText());
    auto start = std::find(w.begin(), w.end(), "<Zelvanore_config_file>");
    ASSERT_NE(start, w.end());
    std::map<std::string, std::string> single;
    std::vector<std::string> modules;
    // Advances by one word, not by a pair: a quoted or bare value is passed over because it does
    // not begin with '<'.
    for (auto it = start + 1; it != w.end() && *it != "<end>"; ++it) {
        if (it + 1 == w.end())
            break;
        // The module tag repeats and its order counts, so its values go in a list; a map would
        // keep just the last. Of the other tags, those with "file" in their name have quoted
        // values, while <fullscreen> has a bare word, which unquoted would turn from OFF into F.
        if (*it == "<module_file>")
            modules.push_back(unquoted(*(it + 1)));
        else if (it->front() == '<')
            single[*it] = it->rfind("file") != std::string::npos ? unquoted(*(it + 1)) : *(it + 1);
    }
    const std::vector<std::string> builtInModules = {
        "Musics/mod1.xm", "Musics/mod2.xm", "Musics/mod3.xm", "Musics/mod4.xm",
        "Musics/mod5.xm", "Musics/mod6.xm", "Musics/main.xm", "Musics/mod3.xm",
        "Musics/mod4.xm", "Musics/mod5.xm", "Musics/mod1.xm", "Musics/mod2.xm"};
    EXPECT_EQ(modules, builtInModules);
    const std::map<std::string, std::string> builtIn = {
        {"<main_module_file>", "Musics/main.xm"},
        {"<ville_zof_file>", "IMAGES/ville-zelvanore.zof"},
        {"<interface_zof_file1>", "IMAGES/telephonemove1.zof"},
        {"<interface_zof_file2>", "IMAGES/telephonemove2.zof"},
        {"<ville_lwo_file>", "IMAGES/ville-zelvanore.lwo"},
        {"<interface_lwo_file1>", "IMAGES/telephone2.lwo"},
        {"<interface_lwo_file2>", "IMAGES/telephone2.lwo"},
        {"<fullscreen>", "OFF"}};
    // Compares the whole map, so a missing, misspelt or additional tag fails as well as a wrong
    // value.
    EXPECT_EQ(single, builtIn);
}

// ---- Camera animations ------------------------------------------------------------------

float distance(Vec3 a, Vec3 b)
{
    // Also used on angles, taking the three differences in degrees as one vector. Headings are not
    // wrapped: 359 and -1 count as 360 apart.
    return demo::length(a - b);
}

// The view direction the renderer gets from a key's angles.
Vec3 viewDirection(Vec3 angles)
{
    // Degrees to radians. x is the pitch, positive looking down, and y the heading: (0, 0, 0)
    // looks along -z, heading 90 along +x. angles.z has no part in the direction.
    float p = angles.x / 57.2957795f, h = angles.y / 57.2957795f;
    return {std::cos(p) * std::sin(h), -std::sin(p), -std::cos(p) * std::cos(h)};
}

TEST(CameraPath, LookAnglesAimTheViewAtTheTarget)
{
    const Vec3 cases[][2] = {{{0, 0, 0}, {0, 0, -10}}, {{0, 0, 0}, {10, 0, 0}},
                             {{5, 20, 5}, {0, 0, 0}}, {{-3, 1, 19}, {-4.5f, 0.5f, 0}},
                             {{0, 0, 0}, {-1, 2, 3}}};
    for (const auto& c : cases) {
        Vec3 d = viewDirection(demo::lookAngles(c[0], c[1], 0));
        Vec3 want = (c[1] - c[0]) * (1.0f / demo::length(c[1] - c[0]));
        EXPECT_LT(distance(d, want), 1e-4f);
    }
}

TEST(CameraPath, HeadingsUnwrapNextToThePreviousOne)
{
    // Headings 360 apart look the same way. This target lies at -90.57 or 269.43 degrees; from 170
    // the second is 99 away and the first 261, so the second is wanted. The next line mirrors it.
    // The farther one would make the interpolated camera spin the long way round.
    EXPECT_NEAR(demo::lookAngles({0, 0, 0}, {-1, 0, 0.01f}, 170).y, 270.0f, 1.0f);
    EXPECT_NEAR(demo::lookAngles({0, 0, 0}, {1, 0, 0.01f}, -170).y, -270.0f, 1.0f);
}

// Keys interpolated as the motion player does between them.
std::vector<CameraKey> everyFrame(const std::vector<CameraKey>& keys)
{
    // keys must not be empty, since back() is called on it. A segment gives the frames from its
    // first key up to, but without, its second, so a shared key comes out once; the last key is
    // added at the end. Keys at 0 and 10 give 11 frames, with t = 0.5 at frame 5.
    std::vector<CameraKey> frames;
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        for (int f = keys[i].frame; f < keys[i + 1].frame; ++f) {
            float t = float(f - keys[i].frame) / float(keys[i + 1].frame - keys[i].frame);
            frames.push_back({f, keys[i].position + (keys[i + 1].position - keys[i].position) * t,
                              keys[i].angles + (keys[i + 1].angles - keys[i].angles) * t});
        }
    frames.push_back(keys.back());
    return frames;
}

struct Animation {
    const char* name;
    std::vector<CameraKey> keys;
    // Compared with the frame number of the last key.
    int minimumFrames;
    float maximumStep;        // metres from one frame to the next
    float maximumTurn;        // degrees from one frame to the next
    float maximumJolt;        // change of either from one frame to the next
};

TEST(CameraPath, AnimationsAreLongAndSmooth)
{
    const Animation cases[] = {
        {"city flight", demo::cityFlightKeys(), 20 * 60, 1.2f, 2.0f, 0.2f},
        {"approach", demo::approachKeys(), 9 * 60, 0.3f, 1.0f, 0.05f},
        {"loop", demo::loopKeys(), 8 * 60, 0.05f, 0.2f, 0.01f},
    };
    for (const Animation& a : cases) {
        SCOPED_TRACE(a.name);
        ASSERT_FALSE(a.keys.empty());
        EXPECT_EQ(a.keys.front().frame, 0);
        EXPECT_GE(a.keys.back().frame, a.minimumFrames);
        // everyFrame relies on rising frame numbers to fill the gap between two keys.
        for (size_t i = 1; i < a.keys.size(); ++i) {
            EXPECT_GT(a.keys[i].frame, a.keys[i - 1].frame);
            EXPECT_LE(a.keys[i].frame - a.keys[i - 1].frame, 10);
        }
        std::vector<CameraKey> frames = everyFrame(a.keys);
        for (size_t i = 1; i < frames.size(); ++i) {
            EXPECT_LT(distance(frames[i].position, frames[i - 1].position), a.maximumStep) << i;
            EXPECT_LT(distance(frames[i].angles, frames[i - 1].angles), a.maximumTurn) << i;
        }
        // Compares two successive steps, so it takes three frames and starts at 2. Interpolation
        // is linear: within a segment the steps are equal but for rounding, and a jolt shows where
        // two segments meet at a key.
        for (size_t i = 2; i < frames.size(); ++i) {
            Vec3 move = frames[i].position - frames[i - 1].position;
            Vec3 before = frames[i - 1].position - frames[i - 2].position;
            Vec3 turn = frames[i].angles - frames[i - 1].angles;
            Vec3 turnBefore = frames[i - 1].angles - frames[i - 2].angles;
            EXPECT_LT(distance(move, before), a.maximumJolt) << i;
            // Turns get four times the limit of moves: in the city flight a step may change by 0.2
            // m, a turn by 0.8 degrees.
            EXPECT_LT(distance(turn, turnBefore), a.maximumJolt * 4) << i;
        }
    }
}

TEST(CameraPath, CityFlightNeverEntersABuilding)
{
    demo::CityLayout city = demo::cityLayout();
    // Two keys outside a building can have one on the straight line between them, so the frames in
    // between are tested too.
    for (const CameraKey& f : everyFrame(demo::cityFlightKeys())) {
        EXPECT_FALSE(demo::insideBuilding(city, f.position, 2.0f)) << "frame " << f.frame;
        EXPECT_GT(f.position.y, 5.0f);
    }
}

TEST(CameraPath, LoopStartsWhereTheApproachEndsAndClosesOnItself)
{
    std::vector<CameraKey> approach = demo::approachKeys(), loop = demo::loopKeys();
    EXPECT_LT(distance(approach.back().position, loop.front().position), 1e-4f);
    EXPECT_LT(distance(approach.back().angles, loop.front().angles), 1e-3f);
    EXPECT_LT(distance(loop.back().position, loop.front().position), 1e-4f);
    // Raw angles are compared: a loop ending on the same view one full turn on, 360 degrees
    // higher, would fail.
    EXPECT_LT(distance(loop.back().angles, loop.front().angles), 1e-3f);
    // Standing still at the seam: the player shows the first key twice there.
    EXPECT_LT(distance(loop[1].position, loop[0].position), 0.01f);
    EXPECT_LT(distance(loop[loop.size() - 2].position, loop.back().position), 0.01f);
}

TEST(CameraPath, ZofTextHoldsEveryKeyAndNoEndTag)
{
    std::vector<CameraKey> keys = demo::approachKeys();
    std::vector<std::string> w = words(demo::zofText(keys));
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0], "Zuno_Object_File");
    EXPECT_EQ(std::count(w.begin(), w.end(), "<end>"), 0);
    EXPECT_EQ(std::count(w.begin(), w.end(), "<keyframe>"), long(keys.size()));
    EXPECT_EQ(std::count(w.begin(), w.end(), "<pos>"), long(keys.size()));
    EXPECT_EQ(std::count(w.begin(), w.end(), "<ang>"), long(keys.size()));
    auto pos = std::find(w.begin(), w.end(), "<pos>");
    EXPECT_NEAR(std::atof((pos + 1)->c_str()), keys[0].position.x, 1e-3);
    // Searched from the back, so last - 1 steps forward in the text, to the frame number after the
    // tag.
    auto last = std::find(w.rbegin(), w.rend(), "<keyframe>");
    EXPECT_EQ(std::atoi((last - 1)->c_str()), keys.back().frame);
}

// ---- City ------------------------------------------------------------------------------

TEST(City, ManyBuildingsOfVariedHeightsOffTheStreets)
{
    demo::CityLayout city = demo::cityLayout();
    EXPECT_GE(city.buildings.size(), 150u);
    std::set<int> heights;
    for (const demo::Building& b : city.buildings) {
        // Cut to whole metres, so 20.1 and 20.9 count as one height.
        heights.insert(int(b.max.y));
        // No building reaches into a street: streets are 6 m either side of x, z = 40 k.
        for (float v : {b.min.x, b.max.x, b.min.z, b.max.z}) {
            // Distance to the nearest street line: r is measured from the line below, pitch - r
            // from the one above. With a pitch of 40, an edge at -33 gives r = 33 and a distance
            // of 7, which passes; 36 gives 4, inside the street. fabs is needed because fmod keeps
            // the sign.
            float r = std::fmod(std::fabs(v), demo::kBlockPitch);
            EXPECT_GE(std::min(r, demo::kBlockPitch - r), demo::kStreetHalfWidth) << v;
        }
    }
    EXPECT_GE(heights.size(), 15u);
    EXPECT_GE(city.signs.size(), 12u);
}

// ---- Songs ------------------------------------------------------------------------------

std::vector<demo::SongPlan> plans()
{
    // A new song has to be added here for the Songs tests to see it.
    return {demo::skylinePlan(), demo::neonRainPlan(), demo::circuitBloomPlan(),
            demo::midnightTramPlan(), demo::velvetHoursPlan(), demo::pixelCarnivalPlan(),
            demo::lastTrainPlan()};
}

TEST(Songs, SevenModulesOfDistinctTempoAndKey)
{
    // Sets drop duplicates, so seven members from seven plans mean that no two share a value.
    std::set<int> tempos;
    std::set<std::string> keys, files;
    for (const demo::SongPlan& plan : plans()) {
        tempos.insert(plan.summary.bpm);
        keys.insert(plan.summary.key);
        files.insert(plan.summary.file);
    }
    EXPECT_EQ(tempos.size(), 7u);
    EXPECT_EQ(keys.size(), 7u);
    EXPECT_EQ(files, (std::set<std::string>{"Musics/main.xm", "Musics/mod1.xm", "Musics/mod2.xm",
                                            "Musics/mod3.xm", "Musics/mod4.xm", "Musics/mod5.xm",
                                            "Musics/mod6.xm"}));
}

TEST(Songs, ComposedModulesAreValidLongAndWide)
{
    for (const demo::SongPlan& plan : plans()) {
        SCOPED_TRACE(plan.summary.title);
        XmSong song = demo::composeSong(plan);
        EXPECT_EQ(xmCheck(song), nullptr);
        EXPECT_GE(song.channels, 6);
        EXPECT_GE(demo::songSeconds(song), 60.0);
        EXPECT_EQ(song.bpm, plan.summary.bpm);
        for (const XmInstrument& instrument : song.instruments)
            ASSERT_FALSE(instrument.samples.empty());
    }
}

TEST(Songs, GroovesHaveSixteenStepsAndMelodiesStartBarsOnChordTones)
{
    for (const demo::SongPlan& plan : plans()) {
        SCOPED_TRACE(plan.summary.title);
        for (const std::string* groove : {&plan.kick, &plan.snare, &plan.hats, &plan.bass, &plan.arpeggio})
            EXPECT_EQ(groove->size(), 16u);
        const std::pair<const demo::Phrase*, const std::vector<int>*> parts[] = {
            {&plan.melodyA, &plan.chordsA}, {&plan.melodyB, &plan.chordsB}};
        for (const auto& part : parts) {
            ASSERT_EQ(part.first->size(), 4u);
            ASSERT_EQ(part.second->size(), 4u);
            for (size_t bar = 0; bar < 4; ++bar) {
                std::vector<std::string> steps = words((*part.first)[bar]);
                EXPECT_EQ(steps.size(), 16u) << "bar " << bar;
                // A bar may open with a step that has no note number, leaving nothing to check.
                // The test for empty guards steps[0], as the EXPECT_EQ above does not stop the
                // test.
                if (steps.empty() || steps[0] == "-" || steps[0] == ".")
                    continue;
                // Degrees count from 1 and may leave the octave; this folds them to 0..6, so 8
                // gives 0 just as 1 does. The + 7 is for numbers below 1, where % gives a negative
                // result: 0 becomes -1, then 6.
                int degree = ((std::atoi(steps[0].c_str()) - 1) % 7 + 7) % 7;
                // A chord is its root and the second and fourth degrees above it: chord 6 has root
                // 5 and the set {5, 0, 2}, so its bar may start on 6, 1 or 3.
                int root = (*part.second)[bar] - 1;
                std::set<int> chord = {root % 7, (root + 2) % 7, (root + 4) % 7};
                EXPECT_TRUE(chord.count(degree)) << "bar " << bar << " starts on " << steps[0];
            }
        }
    }
}

TEST(Songs, DrumsBassChordsAndLeadAllSound)
{
    // Every one of the ten channels holds notes somewhere in the song.
    for (const demo::SongPlan& plan : plans()) {
        SCOPED_TRACE(plan.summary.title);
        XmSong song = demo::composeSong(plan);
        std::vector<int> notes(size_t(song.channels), 0);
        // Walks the order list, not the patterns: a pattern counts as often as it is played, and
        // one that is not played adds nothing.
        for (uint8_t order : song.orders) {
            const XmPattern& p = song.patterns[order];
            for (int row = 0; row < p.rows; ++row)
                for (int ch = 0; ch < p.channels; ++ch) {
                    uint8_t note = p.cells[size_t(row * p.channels + ch)].note;
                    // XM notes run from 1 to 96; 0 is an empty cell and 97 a key-off, and neither
                    // starts a sound.
                    notes[size_t(ch)] += note >= 1 && note <= 96;
                }
        }
        for (int ch = 0; ch < song.channels; ++ch)
            EXPECT_GT(notes[size_t(ch)], 8) << "channel " << ch;
    }
}

TEST(ShowFiles, SameBytesOnEveryRun)
{
    demo::ShowFiles first = demo::showFiles(), second = demo::showFiles();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].path, second[i].path);
        // The comparison is made inside EXPECT_TRUE so that a failure prints the path; EXPECT_EQ
        // would print the bytes of both files.
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path;
    }
}

}  // namespace
