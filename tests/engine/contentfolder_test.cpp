// Content made on another machine: the candidate places of a path, texture images, objects
// and scene files found there or under other letter cases, and LightWave 6 scene files.
#include "engine/internal.h"
#include "tests/engine/sceneloadtest.h"
#include "tests/engine/testsupport.h"
#include "tools/lwowriter/lwowriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks that content whose stored paths come from another machine is still found, and that
// oversized images are reduced. contentCandidates and fitTextureLimit are called directly; the
// ContentFolderTest cases write small files, load them through SceneLoadTest and then examine the
// returned log, the scene and, in one case, the drawn pixels. Each of those enters its
// WorkingFolder first, because all paths after it are relative.
TEST(ContentCandidates, FixedListOfPlacesInsideTheWorkingDirectory)
{
    struct Case {
        const char* name;
        std::string written;
        std::string folder;
        bool imagesFolder;
        std::vector<std::string> places;
    };
    // Whole lists are compared, so the order of the places is checked as well. In the first row
    // the drive is dropped and the full path tried alone, then under Objects; each shorter tail
    // follows, under Objects and then alone, and IMAGES comes last because imagesFolder is true.
    const Case cases[] = {
        {"drive path beside Objects/", "C:/Content/Images/Brick.PNG", "Objects", true,
         {"Content/Images/Brick.PNG", "Objects/Content/Images/Brick.PNG", "Objects/Images/Brick.PNG",
          "Images/Brick.PNG", "Objects/Brick.PNG", "Brick.PNG", "IMAGES/Brick.PNG"}},
        {"drive without slash, nested folder", "Q:ASSIMP/earth.jpg", "Content/Objects", false,
         {"ASSIMP/earth.jpg", "Content/Objects/ASSIMP/earth.jpg", "Content/ASSIMP/earth.jpg",
          "Content/Objects/earth.jpg", "Content/earth.jpg", "earth.jpg"}},
        {"relative path: no copy of itself", "Images/a.png", "", true, {"a.png", "IMAGES/a.png"}},
        {"no place outside the tree", "../Images/a.png", "Objects", false,
         {"Objects/Images/a.png", "Images/a.png", "Objects/a.png", "a.png"}},
        {"a folder outside the tree is not searched", "C:/x/a.png", "../Objects", false, {"x/a.png", "a.png"}},
        {"absolute folder likewise", "C:/x/a.png", "/home/u/Objects", false, {"x/a.png", "a.png"}},
        {"nothing to find", "C:/", "Objects", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contentCandidates(c.written, c.folder, c.imagesFolder), c.places) << c.name;

    // Hostile depth: the list stays bounded (8 tails under at most 9 folders, and the rest).
    std::string deep, folder;
    // Builds a path of 40 folders, d0/d1 and so on, and a search folder 40 levels deep.
    for (int i = 0; i < 40; ++i) {
        deep += "d" + std::to_string(i) + "/";
        folder += (i ? "/f" : "f") + std::to_string(i);
    }
    // The bound is 1 + 72 + 1 = 74 places. Pairing every tail with every parent folder would give
    // well over a thousand.
    EXPECT_LE(contentCandidates(deep + "x.png", folder, true).size(), 1u + 8u * 9u + 1u);
}

// A square facing the camera at the origin, on a new surface with one colour image clip.
lwo::Object imageSquare(const std::vector<std::pair<std::string, std::string>>& surfaces)
{
    lwo::Object object;
    lwo::Layer layer;
    float x = 0.0f;
    for (const auto& [name, clip] : surfaces) {
        // Clip numbers start at 1 and are taken before the clip is added. The surface refers to
        // its clip by this number, so both must use the same index.
        std::uint32_t index = static_cast<std::uint32_t>(object.clips.size() + 1);
        object.clips.push_back(lwo::stillClip(static_cast<std::int32_t>(index), clip));
        // The mapping is centred on its own square and is 2 units wide like it, so each square
        // shows its own image.
        object.surfaces.push_back(lwo::imageMappedSurface(name, {1, 1, 1}, index, 0, 2, {x, 0, 0}, {2, 2, 2}));
        lwo::addQuad(layer, {x - 1, -1, -5}, {x + 1, -1, -5}, {x + 1, 1, -5}, {x - 1, 1, -5},
                     lwo::tagIndex(object, name));
        // Squares are 2 wide and their centres 3 apart: the first spans -1 to 1, the second 2 to
        // 4. Only the first lies in front of the camera's axis.
        x += 3.0f;
    }
    // The layer is copied into the object, so it is added only after all its squares are in it.
    object.layers.push_back(layer);
    return object;
}

std::vector<std::uint8_t> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < w * h; ++i)
        rgb.insert(rgb.end(), {r, g, b});
    return rgb;
}

// Adds nothing of its own; it gives these tests their own suite name while they use the loader and
// the scene of SceneLoadTest.
class ContentFolderTest : public SceneLoadTest {};

bool hasLine(const std::string& log, const std::string& line)
{
    // The prefix and the newline are part of the search, so a message that merely begins with the
    // wanted text does not match.
    return log.find("Tarvelin3DV3:: " + line + "\n") != std::string::npos;
}

TEST_F(ContentFolderTest, AWindowsClipPathIsFoundBesideTheObjectsFolderAndDrawn)
{
    WorkingFolder folder("windows-clip");
    makeFolders("Objects");
    makeFolders("Images");
    writeRgbPng("Images/brick.png", 2, 2, solid(2, 2, 180, 90, 30));
    // The stored path differs from the file on disk in its drive, its separators, the extra
    // Content folder and its letter case. The log is expected to name it with forward slashes but
    // its own capitals, followed by the file actually found.
    ASSERT_TRUE(lwo::writeFile("Objects/box.lwo", lwo::writeLwo2(imageSquare({{"Brick", "C:\\Content\\Images\\Brick.PNG"}}))));

    std::string log = load("Objects/box.lwo");
    EXPECT_TRUE(hasLine(log, "Image 'C:/Content/Images/Brick.PNG' trouvee sous 'Images/brick.png'")) << log;
    EXPECT_TRUE(hasLine(log, "Chargement surface 'C:/Content/Images/Brick.PNG' w=2 h=2")) << log;
    EXPECT_EQ(log.find("impossible"), std::string::npos) << log;
    EXPECT_EQ(log.find("non trouve"), std::string::npos) << log;

    scene->buildDisplayLists();
    // Cleared to black, so that the colour expected below can come only from the drawn square.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene->render(0.0);
    glFinish();
    saveFramePng(scratchPath("windows-clip.png"));
    // The first square surrounds the view axis, so the middle of the picture falls on it. The
    // image has a single colour, so texture filtering cannot change the exact values expected.
    Rgb centre = pixelAt(320, 240);
    EXPECT_EQ(centre.r, 180);
    EXPECT_EQ(centre.g, 90);
    EXPECT_EQ(centre.b, 30);
}

TEST_F(ContentFolderTest, ImagesFoundUnderIMAGESOrNotAtAllButNeverOutsideTheTree)
{
    WorkingFolder folder("images-folder");
    makeFolders("IMAGES");
    makeFolders("Objects");
    writeRgbBmp("IMAGES/sky.bmp", 1, 1, solid(1, 1, 0, 0, 255));
    // This file really exists one level above the working folder. Without it the "Far" surface
    // would stay untextured for want of a file, and the test would prove nothing about leaving the
    // tree.
    writeRgbBmp("../outside.bmp", 1, 1, solid(1, 1, 255, 0, 0));
    writeRgbBmp("Objects/twice.bmp", 1, 1, solid(1, 1, 0, 255, 0));
    // Sky is to be found under IMAGES, Far lies outside the tree, Lost exists nowhere, and Twice
    // and Again share one image beside the object.
    lwo::Object object = imageSquare({{"Sky", "D:\\Renders\\Sky.BMP"},
                                      {"Far", "C:/Content/../../outside.bmp"},
                                      {"Lost", "C:/Nowhere/none.png"},
                                      {"Twice", "E:/Maps/twice.bmp"},
                                      {"Again", "E:/Maps/twice.bmp"}});
    ASSERT_TRUE(lwo::writeFile("Objects/scene.lwo", lwo::writeLwo2(object)));
    std::string log = load("Objects/scene.lwo");

    EXPECT_TRUE(hasLine(log, "Image 'D:/Renders/Sky.BMP' trouvee sous 'IMAGES/sky.bmp'")) << log;
    EXPECT_TRUE(scene->findSurface("Sky")->textured);
    EXPECT_TRUE(hasLine(log, "impossible de charger 'C:/Content/../../outside.bmp'")) << log;
    EXPECT_FALSE(scene->findSurface("Far")->textured);
    EXPECT_TRUE(hasLine(log, "impossible de charger 'C:/Nowhere/none.png'")) << log;
    // One substitution line per image, however many surfaces show it.
    const std::string twice = "Image 'E:/Maps/twice.bmp' trouvee sous 'Objects/twice.bmp'";
    // The second search starts one character after the first match, so it can find only a further
    // copy of the line.
    std::size_t first = log.find(twice);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(twice, first + 1), std::string::npos) << log;
    // The second surface must get the shared image too, although the log mentions it once.
    EXPECT_TRUE(scene->findSurface("Again")->textured);
}

TEST_F(ContentFolderTest, ObjectPathsInOtherLetterCasesAreFoundAndNamedAsWritten)
{
    WorkingFolder folder("letter-case");
    makeFolders("objects");
    lwo::Object empty;
    empty.layers.emplace_back();
    // A square without a tag needs no surface or image, which keeps this test to the object's own
    // path.
    lwo::addQuad(empty.layers[0], {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, lwo::kNoTag);
    ASSERT_TRUE(lwo::writeFile("objects/Car.lwo", lwo::writeLwo2(empty)));

    std::string log = load("OBJECTS\\CAR.LWO");
    // Backslashes turn into slashes, but the letters stay as the caller wrote them and do not
    // follow the file on disk.
    EXPECT_NE(log.find("Load OBJECTS/CAR.LWO  LightWave 6.xx Format "), std::string::npos) << log;
    // Loaded objects start at index 1, so a single one makes the count 2.
    ASSERT_EQ(scene->objectCount, 2);
    EXPECT_STREQ(scene->objects[1]->name, "CAR.LWO");
    EXPECT_STREQ(scene->objects[1]->sourcePath, "OBJECTS/CAR.LWO");

    // The whole log is compared: a missing file gives this one line, with nothing left over from
    // the load before.
    log = load("OBJECTS/none.lwo", false);
    EXPECT_EQ(log, "Tarvelin3DV3::  'OBJECTS/none.lwo' Fichier Inexistant\n");
}

// LightWave 6 and later: objects by "LoadObjectLayer" (item ids, Windows paths relative to the
// content folder) and motion blocks of envelopes, which are skipped whole.
const char kLightWave6Scene[] = R"(LWSC
5

FirstFrame 1
LastFrame 60
FramesPerSecond 30

LoadObjectLayer 1 10000000 C:\Work\Objects\Car.lwo
ChangeObject 0
ShowObject 6 2
ObjectMotion
NumChannels 2
Channel 0
{ Envelope
  2
  Key 0 0 0 0 0 0 0 0 0
  Key 5 1 0 0 0 0 0 0 0
  Behaviors 1 1
}
Channel 1
{ Envelope
  1
  Key 0 0 0 0 0 0 0 0 0
  Behaviors 1 1
}

LoadObjectLayer 2 10000001 C:\Work\Objects\Car.lwo
ObjectMotion
NumChannels 1
Channel 0
{ Envelope
  1
  Key 0 0 0 0 0 0 0 0 0
  Behaviors 1 1
}

AddCamera 30000000
CameraName Camera
CameraMotion
NumChannels 6
Channel 0
{ Envelope
  2
  Key 0 0 0 0 0 0 0 0 0
  Key -30 1 0 0 0 0 0 0 0
  Behaviors 1 1
}
PreviewLastFrame 48
)";

TEST_F(ContentFolderTest, ALightWave6SceneLoadsItsLayeredObjectOnce)
{
    WorkingFolder folder("lightwave6");
    makeFolders("Content/Objects");
    makeFolders("Content/Scenes");
    lwo::Object car;
    for (const char* name : {"Body", "Wheels"}) {
        lwo::Layer layer;
        layer.name = name;
        // Taken before the layer is added, so Body gets index 0 and Wheels 1, while the scene's
        // LoadObjectLayer lines count them from 1.
        layer.index = static_cast<std::uint16_t>(car.layers.size());
        lwo::addBox(layer, {0, 0, 0}, {1, 1, 1}, lwo::kNoTag);
        car.layers.push_back(layer);
    }
    // The scene names C:\Work\Objects\Car.lwo. The file lies in the Objects folder beside Scenes
    // under a lower-case name, so both the folder and the letter case have to be resolved.
    ASSERT_TRUE(lwo::writeFile("Content/Objects/car.lwo", lwo::writeLwo2(car)));
    writeTextFile("Content/Scenes/Car.lws", kLightWave6Scene);

    std::string log = load("Content/Scenes/Car.lws");
    // Index 0 is not a loaded object, and the two layers make the count 3. Loading the file's two
    // layers again for the second LoadObjectLayer line would give 5.
    ASSERT_EQ(scene->objectCount, 3) << log;
    // The first layer's object joins the layer name and the file name, "Body" and "Car.lwo"; the
    // second has its layer name alone.
    EXPECT_STREQ(scene->objects[1]->name, "BodyCar.lwo");
    EXPECT_STREQ(scene->objects[1]->sourcePath, "Content/Objects/Car.lwo");
    EXPECT_STREQ(scene->objects[2]->name, "Wheels");
    // This value stands after the camera's envelope, so reading it shows that the loader found the
    // end of that block, even though the camera announces six channels and gives only one.
    EXPECT_EQ(scene->previewLastFrame, 48);
    EXPECT_EQ(scene->camera->frameCount, 0);  // envelopes are not sampled as keys
    EXPECT_EQ(log.find("nouvelle cle"), std::string::npos) << log;
    EXPECT_EQ(log.find("Fichier Inexistant"), std::string::npos) << log;
}

TEST(TextureLimit, AnImageLargerThanGLTakesIsHalvedUntilItFits)
{
    // 10 x 3 texels in the upload layout: columns alternate 0 and 100 in red, rows in green.
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 10, 3, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 3; ++y) {
        // Rows are stepped by the pitch, because SDL may pad them: ten texels take 30 bytes, which
        // is not a multiple of four.
        auto* row = static_cast<std::uint8_t*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < 10; ++x) {
            row[3 * x] = x % 2 ? 100 : 0;
            row[3 * x + 1] = static_cast<std::uint8_t>(40 * y);
            row[3 * x + 2] = 7;
        }
    }
    // Width 10 is over the limit of 4 and so is 5, which makes two halvings necessary. The image
    // is not used again after this call; only the returned surface is freed.
    SDL_Surface* fitted = fitTextureLimit(image, 4);
    ASSERT_NE(fitted, nullptr);
    // 10 x 3, then 5 x 2, then 3 x 1.
    EXPECT_EQ(fitted->w, 3);
    // Odd sizes round up when halved: 3 rows become 2 and then 1, and 5 columns become 3.
    EXPECT_EQ(fitted->h, 1);
    const auto* texels = static_cast<const std::uint8_t*>(fitted->pixels);
    EXPECT_EQ(texels[0], 50);  // every column pair averaged
    // Blue is 7 in every texel, so any other value would mean that the averaging mixes channels or
    // loses precision.
    EXPECT_EQ(texels[2], 7);
    EXPECT_EQ(texels[1], 50);  // rows 0 and 1 make 20, row 2 alone 80, then (20 + 80) / 2
    SDL_FreeSurface(fitted);

    SDL_Surface* small = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    // A side equal to the limit counts as fitting. The same pointer comes back, so there is only
    // one surface to free.
    EXPECT_EQ(fitTextureLimit(small, 4), small);  // a fitting image stays as it is
    SDL_FreeSurface(small);
}

}  // namespace
