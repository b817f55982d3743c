// The show sequence: start-up, the city, interface and text phases with their frame loops
// and key handling, and shutdown.
#include "show/show.h"

#include "animation/animation.h"
#include "engine/engine.h"
#include "platform/platform.h"

#include <new>

namespace {

constexpr float kFontAdvance = 9.0f;
constexpr char kQuitMessage[] = "Fermeture demandee";

enum class LoopForm { Plain, Text };

// Everything the phases share for the whole run.
struct ShowState {
    ShowConfig config;
    MotionPlayer* player;
    Scene* scene;
    PhaseClock clock;  // of the Scene's LightWave scenes
    TextPages pages;
    TextScroller scroller;
    const ShowDriver* driver;
    bool stopRequested;
};

// A Scene that cannot be allocated leaves nothing to show: the show ends like any other
// exhausted engine table.
Scene* createScene(const ShowConfig& config)
{
    Scene* scene = new (std::nothrow)
        Scene(surfaceModelFor(config.lightwaveSurfaces), sceneFileModelFor(config.lightwaveScenes));
    if (!scene)
        fatalError(kObjectTableFullText);
    return scene;
}

void startScene(ShowState& show)
{
    show.scene = createScene(show.config);
    show.clock.seconds = 0.0;
}

void destroyScene(ShowState& show)
{
    delete show.scene;
    show.scene = nullptr;
}

void drawTextPage(ShowState& show)
{
    const int page = show.scroller.currentPage;
    const int lines = pageLinesStored(show.pages, page);
    for (int line = 0; line < lines; ++line) {
        if (const char* text = pageLine(show.pages, page, line))
            show.scene->drawText(show.scroller.scrollX, pageLineY(line), kFontSlot, text);
    }
}

void handleKey(ShowState& show, LoopForm form, int key)
{
    if (form == LoopForm::Plain) {
        show.stopRequested = true;
        return;
    }
    if (key == SDLK_ESCAPE) {
        show.stopRequested = true;
    } else if (key >= SDLK_F1 && key <= SDLK_F12) {
        if (const char* module = moduleForKey(show.config, key - SDLK_F1))
            playModule(module);
    }
}

// A request to end the show (the window closed, SIGINT, SIGTERM) is honoured in every form, as
// the keys that end it are; the log says so once, unless the show was ending already.
void handleQuit(ShowState& show)
{
    if (!show.stopRequested)
        warning(kQuitMessage);
    show.stopRequested = true;
}

void drainEvents(ShowState& show, LoopForm form)
{
    const ShowDriver& driver = *show.driver;
    ShowEvent event{};
    while (driver.nextEvent(driver.context, &event)) {
        if (event.kind == ShowEvent::Quit)
            handleQuit(show);
        else
            handleKey(show, form, event.keySymbol);
    }
}

// Frames the loop will run before the animation ends it: one per remaining key, the last
// included; an unbound player ends it on the first. 0 for a looping animation.
long framesUntilEnd(const MotionPlayer& player)
{
    if (player.looping)
        return 0;
    if (!player.scene || !player.object)
        return 1;
    return player.lastKey + 1 - player.currentKey;
}

// One clear, one advance, one render at the phase's clock, (text form) one scroller step, one
// swap and one drain of the events per frame; the clock then moves on by one frame. The driver
// says when a frame may start.
void runFrameLoop(ShowState& show, ShowPhase phase, LoopForm form)
{
    const ShowDriver& driver = *show.driver;
    driver.enterPhase(driver.context, phase, framesUntilEnd(*show.player));
    bool phaseFinished = false;
    while (!phaseFinished) {
        driver.beginFrame(driver.context, show.player->animSpeed);
        clearFrame();
        if (show.player->sceneAnimation && show.player->currentKeyIndex() == 0)
            show.clock.seconds = 0.0;  // the scene's first frame
        if (!show.player->advance())
            phaseFinished = true;
        show.scene->render(show.clock.seconds);
        show.clock.seconds += framePeriod(show.player->animSpeed);
        if (form == LoopForm::Text) {
            stepScroller(&show.scroller, show.pages.pageCount);
            drawTextPage(show);
        }
        driver.presentFrame(driver.context);
        drainEvents(show, form);
        driver.endFrame(driver.context);
        if (show.stopRequested)
            break;
    }
}

void runCityPhase(ShowState& show)
{
    startScene(show);
    show.scene->loadFile(show.config.villeLwoFile);
    show.scene->loadFont(kFontPath, kFontSlot, kFontAdvance);
    show.player->load(show.scene, &show.scene->camera, show.config.villeZofFile);
    playModule(show.config.mainModuleFile);
    runFrameLoop(show, kCityPhase, LoopForm::Plain);
    destroyScene(show);
}

void runInterfacePhase(ShowState& show)
{
    startScene(show);
    show.scene->loadFile(show.config.interfaceLwoFile1);
    show.player->load(show.scene, &show.scene->camera, show.config.interfaceZofFile1);
    show.scene->loadFont(kFontPath, kFontSlot, kFontAdvance);
    show.player->setLooping(false);
    runFrameLoop(show, kInterfacePhase, LoopForm::Plain);
}

void runTextPhase(ShowState& show)
{
    readTextPages(&show.pages);
    show.scroller = startScroller();
    show.player->resizeKeys(1);
    show.player->load(show.scene, &show.scene->camera, show.config.interfaceZofFile2);
    show.player->setLooping(true);
    runFrameLoop(show, kTextPhase, LoopForm::Text);
}

void shutDown(ShowState& show)
{
    destroyScene(show);
    releaseTextPages(&show.pages);
    stopMusic();
    closeVideo();
}

}  // namespace

int runShowWith(const ShowDriver& driver)
{
    MotionPlayer player;
    ShowState show{};
    show.player = &player;
    show.driver = &driver;
    readShowConfig(&show.config);
    openVideo(kWindowWidth, kWindowHeight, 0, show.config.fullscreen, true);
    driver.startMusic(driver.context);

    runCityPhase(show);
    runInterfacePhase(show);
    runTextPhase(show);
    shutDown(show);
    return 0;
}

int runShow()
{
    FramePacer pacer{};
    return runShowWith(liveShowDriver(&pacer));
}
