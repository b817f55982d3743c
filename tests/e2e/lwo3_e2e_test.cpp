// The real show draws an object saved as LWO3 exactly as its LWO2 twin, with the design's
// surfaces and with <lightwave_surfaces> ON: the frames of the two are the same bytes.
#include "tests/e2e/showharness.h"
#include "tools/lwowriter/lwowriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr long kCityFrame = 3;   // phase 1 shows frames 1 to 5
constexpr long kPhoneFrame = 8;  // phase 2 frames 6 to 10

// A luminous UV-mapped sign whose image the object names by a Windows path, a shiny crate with
// a planar image, and a smooth double-sided stone block without one.
lwo::Object twinObject()
{
    lwo::Object object;
    lwo::Layer layer;
    layer.name = "Twin";
    lwo::addQuad(layer, {-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 1.5f, 0}, {-1.5f, 1.5f, 0},
                 lwo::tagIndex(object, "Sign"));
    lwo::VertexMap uv;
    uv.name = "Texture";
    uv.points = {0, 1, 2, 3};
    uv.values = {0, 0, 1, 0, 1, 1, 0, 1};
    layer.vmaps.push_back(uv);
    lwo::addBox(layer, {2, -1, -1}, {4, 1, 1}, lwo::tagIndex(object, "Paint"));
    lwo::addBox(layer, {-4, -1, -1}, {-2, 1, 1}, lwo::tagIndex(object, "Stone"));
    object.layers.push_back(layer);

    lwo::Surface sign = lwo::plainSurface("Sign", {1, 1, 1});
    sign.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("LUMI"), 0.5f));
    lwo::ImageMap map;
    map.clip = 1;
    map.projection = 5;
    map.uvMap = "Texture";
    sign.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(map)));
    lwo::Surface paint = lwo::imageMappedSurface("Paint", {0.9f, 0.8f, 0.7f}, 2, 0, 2, {3, 0, 0}, {2, 2, 2});
    paint.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("SPEC"), 0.6f));
    paint.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("GLOS"), 0.5f));
    lwo::Surface stone = lwo::plainSurface("Stone", {0.2f, 0.6f, 0.9f});
    stone.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("DIFF"), 0.7f));
    stone.subChunks.push_back(lwo::smoothingSub(1.2f));
    stone.subChunks.push_back(lwo::u2Sub(lwo::makeId("SIDE"), 3));
    object.surfaces = {sign, paint, stone};
    object.clips = {lwo::stillClip(1, "C:storage/3d/twin/Sign.bmp"), lwo::stillClip(2, "IMAGES/paint.bmp")};
    return object;
}

// A show whose two object phases show the object, seen from z = 10.
void writeShow(const ShowFolder& folder, const lwo::Bytes& object, bool lightwaveSurfaces)
{
    ASSERT_TRUE(lwo::writeFile(folder.file("IMAGES/twin.lwo"), object));
    folder.write("IMAGES/Sign.bmp", solidBmp(8, 8, 230, 120, 20));
    folder.write("IMAGES/paint.bmp", solidBmp(8, 8, 40, 160, 220));
    writeWhiteFont(folder, "IMAGES/Font.bmp");
    folder.write("IMAGES/text-zelvanore.txt", "<Pages> 1 <Lines> 1 <Text> \"A\"\n");
    folder.write("IMAGES/city.zof", cameraAnimation(4));
    folder.write("IMAGES/phone1.zof", cameraAnimation(4));
    folder.write("IMAGES/phone2.zof", cameraAnimation(400));
    folder.write("IMAGES/config-zelvanore.txt", std::string("<Zelvanore_config_file>\n"
                                                            "<ville_lwo_file> 'IMAGES/twin.lwo'\n"
                                                            "<ville_zof_file> 'IMAGES/city.zof'\n"
                                                            "<interface_lwo_file1> 'IMAGES/twin.lwo'\n"
                                                            "<interface_zof_file1> 'IMAGES/phone1.zof'\n"
                                                            "<interface_zof_file2> 'IMAGES/phone2.zof'\n") +
                                                    (lightwaveSurfaces ? "<lightwave_surfaces> ON\n" : "") + "<end>\n");
}

// The log up to phase 2's animation, which both objects' loads come before (the capture stops
// the show anywhere after its last frame), the show's folder named alike.
std::string loadingLog(const ShowFolder& frames, const ShowFolder& show)
{
    std::string log = fileBytes(frames.file("show.log"));
    log = log.substr(0, log.find("<IMAGES/phone1.zof>"));
    for (size_t at = log.find(show.path); at != std::string::npos; at = log.find(show.path))
        log.replace(at, show.path.size(), "FOLDER");
    return log;
}

std::string frameName(long frame)
{
    return "frame-" + std::to_string(frame) + ".ppm";
}

TEST(Lwo3Show, AnLwo3ObjectShowsAsItsLwo2TwinInBothSurfaceModels)
{
    const std::string frames = std::to_string(kCityFrame) + "," + std::to_string(kPhoneFrame);
    std::string designCity;
    for (bool lightwave : {false, true}) {
        SCOPED_TRACE(lightwave ? "LightWave surfaces" : "the design's surfaces");
        ShowFolder lwo2Show, lwo3Show, lwo2Frames, lwo3Frames;
        writeShow(lwo2Show, lwo::writeLwo2(twinObject()), lightwave);
        writeShow(lwo3Show, lwo::writeLwo3(twinObject()), lightwave);
        ASSERT_TRUE(captureShowFrames(lwo2Frames, frames, lwo2Show.path));
        ASSERT_TRUE(captureShowFrames(lwo3Frames, frames, lwo3Show.path));
        // The same log (the show's folder aside): loaded, its images found, no load problem.
        const std::string log = loadingLog(lwo3Frames, lwo3Show);
        EXPECT_EQ(log, loadingLog(lwo2Frames, lwo2Show));
        EXPECT_NE(log.find("Twintwin.lwo Chargement ok"), std::string::npos) << log;
        EXPECT_EQ(log.find("Probleme de chargement"), std::string::npos) << log;
        for (long frame : {kCityFrame, kPhoneFrame}) {
            const FrameImage lwo2 = capturedFrame(lwo2Frames, frame);
            ASSERT_EQ(lwo2.width, 640) << frame;
            // Black, and the two images at least.
            EXPECT_GE(distinctColours(lwo2), 3u) << "frame " << frame << " shows little";
            const bool same = fileBytes(lwo3Frames.file(frameName(frame))) == fileBytes(lwo2Frames.file(frameName(frame)));
            EXPECT_TRUE(same) << "frame " << frame << ": "
                              << 100 * differingShare(capturedFrame(lwo3Frames, frame), lwo2, 0)
                              << " % of the pixels differ";
        }
        // The two surface models draw the object apart, so each comparison above saw its own.
        const std::string city = fileBytes(lwo2Frames.file(frameName(kCityFrame)));
        if (lightwave) {
            EXPECT_TRUE(city != designCity);
        }
        designCity = city;
    }
}

}  // namespace
