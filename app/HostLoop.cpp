#include "HostLoop.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "DesktopHostCalls.h"
#include "HttpServer.h"
#include "SmallGameUILayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessRenderView.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/ScreenCapture.h"
#include "engine/ScrollView.h"
#include "engine/WindowRenderView.h"

namespace {

// Steps one late displayed frame may catch up on; beyond that the lost time is dropped, so a
// stall (a debugger, a slow disk) does not make the game race afterwards.
constexpr int kMaxStepsPerFrame = 5;

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

HostLoop::HostLoop(HostOptions options, Factory factory)
    : options_(std::move(options)), factory_(std::move(factory)) {}

HostLoop::~HostLoop() = default;

int HostLoop::run() {
    options_.applyDefaults();
    if (!options_.logFile.empty() && !rv::Log::setFile(options_.logFile))
        rv::log("Host: cannot write the log file %s; logging to the terminal only", options_.logFile.c_str());
    // Headless runs are for machines without a sound card; an explicit choice still wins.
    if (options_.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Headless frames wait for the network, so a replay that talks to the time service plays the
    // same way every time; a window never blocks a frame.
    rv::HttpClient::getInstance()->setWaitForResponses(options_.headless);
    prepareFiles();
    // Mini-games seed the generator when they start: they take the host's seed too.
    SmallGameUILayer::setRandomSeed(options_.seed);
    if (options_.seed) {
        srand48(*options_.seed);
        rv::log("Host: random seed %ld", *options_.seed);
    }

    if (!options_.scriptFile.empty()) {
        std::string error;
        std::optional<ReplayScript> script = ReplayScript::load(options_.scriptFile, error);
        if (!script) {
            rv::log("Replay: %s", error.c_str());
            shutdown();
            return EXIT_BAD_SCRIPT;
        }
        replay_ = std::make_unique<ReplayRunner>(std::move(*script));
    }

    rv::Director* director = rv::Director::getInstance();
    app_ = factory_(options_);
    if (!app_) {
        rv::log("Host: there is no game to run");
        shutdown();
        return EXIT_FAILED;
    }
    app_->initGLContextAttrs();
    if (options_.headless)
        director->setRenderView(rv::HeadlessRenderView::create(options_.windowWidth, options_.windowHeight));
    else
        rv::WindowRenderView::setDefaultSettings(
            {options_.windowWidth, options_.windowHeight, options_.fullscreen});

    if (!app_->applicationDidFinishLaunching() || !director->getRenderView()) {
        rv::log("Host: the game did not start%s", options_.headless || director->getRenderView()
                                                      ? ""
                                                      : " (no window could be opened; try --headless)");
        shutdown();
        return EXIT_FAILED;
    }
    auto* window = dynamic_cast<rv::WindowRenderView*>(director->getRenderView());
    if (window)
        runWindow(window);
    else
        runHeadless();
    if (options_.frames >= 0 && frames_ >= options_.frames)
        rv::log("Host: stopped after %ld frames", frames_);
    shutdown();
    return exitCode_;
}

void HostLoop::prepareFiles() {
    rv::FileUtils* files = rv::FileUtils::getInstance();
    std::error_code error;
    if (!std::filesystem::is_directory(options_.dataDir, error))
        rv::log("Host: no data folder at %s; pictures and sounds will be missing", options_.dataDir.c_str());
    // Absolute, so that names found through the search paths stay valid for files named
    // relative to them (a font's page pictures).
    files->setSearchPaths({withSlash(std::filesystem::absolute(options_.dataDir, error).string())});
    files->setWritablePath(withSlash(std::filesystem::absolute(options_.saveDir, error).string()));
    // The desktop's answers to the game's host calls (saving album pictures, sharing).
    DesktopHostCalls::install();
    if (!options_.timeService.empty()) HttpServer::setServiceAddress(options_.timeService);
}

bool HostLoop::runFrame() {
    rv::Director* director = rv::Director::getInstance();
    if (options_.frames >= 0 && frames_ >= options_.frames) return false;
    if (replay_ && replay_->getState() == ReplayRunner::State::Running) {
        ReplayRunner::State state = replay_->beforeFrame();
        if (state == ReplayRunner::State::Failed) {
            exitCode_ = EXIT_FAILED;
            return false;
        }
        // In a window the game goes on after the script, for whoever is watching.
        if (state == ReplayRunner::State::Finished && options_.headless) return false;
    }
    if (director->isEndRequested()) return false;
    director->stepFrame();
    ++frames_;
    return !director->isEndRequested();
}

namespace {

// Set by Ctrl-C or a kill: a headless run has no window whose close could end it.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

}  // namespace

void HostLoop::runHeadless() {
    stopRequested = 0;
    auto previousInt = std::signal(SIGINT, requestStop);
    auto previousTerm = std::signal(SIGTERM, requestStop);
    while (!stopRequested && runFrame()) {
    }
    if (stopRequested) rv::log("Host: stopped by a signal after %ld frames", frames_);
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
}

void HostLoop::runWindow(rv::WindowRenderView* window) {
    rv::Director* director = rv::Director::getInstance();
    double next = secondsNow();
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event, window);
        if (windowClosed_) break;
        if (!director->isAnimating()) {
            // In the background: nothing runs until the window comes back.
            SDL_WaitEventTimeout(nullptr, 100);
            next = secondsNow();
            continue;
        }
        double now = secondsNow();
        if (now < next) {
            SDL_Delay(static_cast<Uint32>((next - now) * 1000));
            continue;
        }
        for (int steps = 0; running && now >= next && steps < kMaxStepsPerFrame; ++steps) {
            running = runFrame();
            next += director->getAnimationInterval();
        }
        if (now >= next) next = now + director->getAnimationInterval();
        if (running) director->drawScene();
    }
}

void HostLoop::handleEvent(const SDL_Event& event, rv::WindowRenderView* window) {
    rv::Director* director = rv::Director::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            windowClosed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != window->getWindowID()) break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) windowClosed_ = true;
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground();
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            director->handleTouchBegan(0, window->windowToPoint(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_)
                director->handleTouchMoved(0, window->windowToPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            director->handleTouchEnded(0, window->windowToPoint(event.button.x, event.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            // The wheel zooms the scroll view under the pointer, as a pinch does on a phone.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            rv::ScrollView::handleMouseWheel(window->windowToPoint(x, y), static_cast<float>(notches));
            break;
        }
        case SDL_TEXTINPUT:
            rv::EditBox::handleTextInput(event.text.text);
            break;
        case SDL_KEYDOWN:
            // Editing keys go to the box being edited; the rest (F12) stay the host's.
            if (rv::EditBox::handleKey(event.key.keysym.sym)) break;
            if (event.key.keysym.sym == SDLK_F12 && !event.key.repeat) saveScreenshot();
            break;
        default:
            break;
    }
}

void HostLoop::enterBackground() {
    if (background_) return;
    background_ = true;
    app_->applicationDidEnterBackground();
}

void HostLoop::enterForeground() {
    if (!background_) return;
    background_ = false;
    app_->applicationWillEnterForeground();
}

void HostLoop::saveScreenshot() {
    std::string folder = rv::FileUtils::getInstance()->getWritablePath();
    std::string path;
    std::error_code error;
    for (int n = 1;; ++n) {
        path = folder + "screenshot-" + std::to_string(n) + ".png";
        if (!std::filesystem::exists(path, error)) break;
    }
    if (rv::ScreenCapture::saveFrame(path)) rv::log("Host: screenshot saved to %s", path.c_str());
}

void HostLoop::shutdown() {
    rv::Director* director = rv::Director::getInstance();
    director->reset();
    app_.reset();
    replay_.reset();
    director->setRenderView(nullptr);
    rv::HttpClient::getInstance()->shutdown();
    rv::AudioEngine::getInstance()->end();
    if (!options_.logFile.empty()) rv::Log::setFile("");
}
