// The recorder's command line: scripted keys land on the frame of their time, and every bad
// argument gives a message naming what was wrong and what was expected.
#include "record/record.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

// Checks how the recorder turns its command line into RecordOptions, and its key list into
// ScriptedKey entries. The key tests call parseKeyList directly, while the option tests go through
// this helper, which builds an argv and hands it to parseRecordOptions. Times become frame numbers
// at 60 frames a second. A refused input returns false and leaves its reason in error, which the
// tests search for the expected words.
bool parse(std::vector<std::string> arguments, RecordOptions* options, std::string* error)
{
    // The program's name takes the place of argv[0]. It is inserted before the pointers below are
    // taken, since an insertion can move the strings.
    arguments.insert(arguments.begin(), "zelvanore-record");
    std::vector<char*> argv;
    // By reference, so that the pointers lead into arguments itself and not into a copy that dies
    // with each turn. They are valid only until this helper returns.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    return parseRecordOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// A key lands on the frame that contains its time: 30 s is frame 1800, and 0.999 s is 59.94 and so
// frame 59. A time that is a whole frame in decimal must not slip back by a rounding error, as
// 1.15 s, frame 69, shows. The list comes out ordered by frame, and keys of one frame keep the
// order they were written in.
TEST(RecordKeys, LandOnTheFrameOfTheirTime)
{
    struct Case {
        const char* list;
        std::vector<ScriptedKey> keys;
    };
    const Case cases[] = {
        {"30:F2", {{1800, SDLK_F2}}},
        {"1.0:F1", {{60, SDLK_F1}}},
        {"0:Escape", {{0, SDLK_ESCAPE}}},
        {"1.15:F12", {{69, SDLK_F12}}},       // 68.99999... in binary floating point
        {"0.999:F3", {{59, SDLK_F3}}},        // before the frame that starts at 1 s
        {".5:space,2.:Return", {{30, SDLK_SPACE}, {120, SDLK_RETURN}}},
        {"70:Escape,30:F2,45:F5", {{1800, SDLK_F2}, {2700, SDLK_F5}, {4200, SDLK_ESCAPE}}},
        {"2:F2,1:a,2:F1,1:9", {{60, 'a'}, {60, '9'}, {120, SDLK_F2}, {120, SDLK_F1}}},  // stable by time
    };
    for (const Case& c : cases) {
        std::vector<ScriptedKey> keys;
        std::string error;
        ASSERT_TRUE(parseKeyList(c.list, &keys, &error)) << c.list << ": " << error;
        // Stops here on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(keys.size(), c.keys.size()) << c.list;
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].frame, c.keys[i].frame) << c.list << " key " << i;
            EXPECT_EQ(keys[i].symbol, c.keys[i].symbol) << c.list << " key " << i;
        }
    }
}

// Items count from 1, and the message quotes the item as written. Times are plain decimals without
// sign or exponent, key names must match in letter case, and function keys end at F12 and take no
// leading zero. A comma at the end makes an empty second item, and an empty list is one empty
// item.
TEST(RecordKeys, BadItemsAreNamedWithWhatWasExpected)
{
    struct Case {
        const char* list;
        const char* named;
    };
    const Case cases[] = {
        {"30F2", "item 1 '30F2'"},
        {"1:F2,2:F13", "item 2 '2:F13'"},
        {"1:F2,2:F0", "item 2 '2:F0'"},
        {"1:F02", "item 1 '1:F02'"},
        {"-1:F2", "item 1 '-1:F2'"},
        {"1e2:F2", "item 1 '1e2:F2'"},
        {"1.2.3:F2", "item 1 '1.2.3:F2'"},
        {"x:Escape", "item 1 'x:Escape'"},
        {":Escape", "item 1 ':Escape'"},
        {"5:", "item 1 '5:'"},
        {"5:escape", "item 1 '5:escape'"},
        {"5:Esc ape", "item 1 '5:Esc ape'"},
        {"1:F2,", "item 2 ''"},
        {"", "item 1 ''"},
        {"999999:F1", "item 1 '999999:F1'"},  // more than a day
    };
    for (const Case& c : cases) {
        std::vector<ScriptedKey> keys;
        std::string error;
        EXPECT_FALSE(parseKeyList(c.list, &keys, &error)) << c.list;
        EXPECT_NE(error.find(std::string("--keys ") + c.named), std::string::npos) << error;
        EXPECT_NE(error.find("expected SECONDS:KEY"), std::string::npos) << error;
    }
}

TEST(RecordOptions, ReadsEveryFormOfTheCommandLine)
{
    RecordOptions options;
    std::string error;
    // Here options take their value from the next argument, further down after an equals sign. 2.5
    // s makes 150 frames.
    ASSERT_TRUE(parse({"--keys", "1:F1", "--seconds", "2.5", "--frames", "out", "show.mp4"}, &options, &error)) << error;
    EXPECT_EQ(options.keys.size(), 1u);
    EXPECT_EQ(options.frameLimit, 150);
    EXPECT_EQ(options.framesDir, "out");
    EXPECT_EQ(options.moviePath, "show.mp4");

    // The same options object is used again on purpose: moviePath must be empty now although the
    // first call set it, so each parse has to clear what the last one left.
    ASSERT_TRUE(parse({"--seconds=3", "--frames=dir"}, &options, &error)) << error;
    EXPECT_EQ(options.frameLimit, 180);
    EXPECT_EQ(options.framesDir, "dir");
    EXPECT_TRUE(options.moviePath.empty());

    ASSERT_TRUE(parse({"show.mp4"}, &options, &error)) << error;
    // 0 stands for no limit given, which is why --seconds itself must come to at least one frame.
    EXPECT_EQ(options.frameLimit, 0) << "no --seconds: the default length";
    EXPECT_TRUE(options.keys.empty());

    // Help is accepted without an output, which is otherwise an error.
    ASSERT_TRUE(parse({"--help"}, &options, &error));
    EXPECT_TRUE(options.helpWanted);
}

TEST(RecordOptions, BadCommandLinesSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string> arguments;
        // Searched for as a part of the error, so some cases give only its beginning.
        const char* message;
    };
    // 0.01 s is 0.6 of a frame and is refused like 0. A semicolon does not separate keys, so
    // '3:F1;4:F2' is reported as one bad item.
    const Case cases[] = {
        {{}, "no output: name an MP4 file or give --frames DIR"},
        {{"--seconds", "3"}, "no output"},
        {{"--loud", "a.mp4"}, "unknown option '--loud'"},
        {{"a.mp4", "--keys"}, "--keys needs a value"},
        {{"a.mp4", "--seconds"}, "--seconds needs a value"},
        {{"--frames="}, "--frames needs a folder name"},
        {{"--seconds", "0", "a.mp4"}, "--seconds '0': expected a number of seconds above 0"},
        {{"--seconds", "0.01", "a.mp4"}, "--seconds '0.01'"},  // less than one frame
        {{"--seconds", "-3", "a.mp4"}, "--seconds '-3'"},
        {{"--seconds=ten", "a.mp4"}, "--seconds 'ten'"},
        {{"--keys", "3:F1;4:F2", "a.mp4"}, "--keys item 1 '3:F1;4:F2'"},
        {{"a.mp4", "b.mp4"}, "one output file only, got 'a.mp4' and 'b.mp4'"},
    };
    for (const Case& c : cases) {
        RecordOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, &options, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

}  // namespace
