#include "app/window_front_end.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/render/texture.h"

namespace app {

using engine::Log;

WindowFrontEnd::~WindowFrontEnd() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) {
        engine::Texture::ForgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowFrontEnd::Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("No window can be opened (") + SDL_GetError() +
                   "); run with --headless");
        return false;
    }
    videoStarted_ = true;
    // With a stale DISPLAY, SDL falls back to a driver that shows nothing; a window nobody
    // can see would run forever. Only a driver asked for by name (tests) may be invisible.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
        Log::Error(std::string("No window can be shown: no display answered, only the '") + driver +
                   "' video driver is left; run with --headless");
        return false;
    }
    gameWidth_ = engine::Screen::width();
    gameHeight_ = engine::Screen::height();
    window_ =
        SDL_CreateWindow("Tidyvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                         kDefaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(std::string("The window could not be made: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 135, 240);
    // On a fixed step the frames are paced here; vsync would hold them to the display's rate.
    const Uint32 vsync = fixedStep_ > 0 ? 0 : SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | vsync | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        Log::Error(std::string("The window has no renderer: ") + SDL_GetError());
        return false;
    }
    // The game texture is scaled to the window smoothly, not in blocks.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                 gameWidth_, gameHeight_);
    if (!texture_) {
        Log::Error(std::string("The window's renderer cannot draw offscreen: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        Log::Info(std::string("Window renderer: ") + info.name);
    }
    lastFrame_ = SDL_GetPerformanceCounter();
    return true;
}

Letterbox WindowFrontEnd::windowLetterbox() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Letterbox::Fit(w, h, gameWidth_, gameHeight_);
}

bool WindowFrontEnd::Handle(const SDL_Event& event, engine::InputSystem& input) {
    const Letterbox box = windowLetterbox();
    auto toGame = [&](int x, int y) { return box.ToGame(x + 0.5f, y + 0.5f); };
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            // On the desktop a minimised window is the app gone to the background.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                engine::Application::SetPaused(true);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED)
                engine::Application::SetPaused(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine::Application::SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine::Application::SetPaused(false);
            break;
        case SDL_APP_LOWMEMORY:
            engine::Device::RaiseLowMemory();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press on the bars beside the game is not on the phone's screen.
            if (event.button.button == SDL_BUTTON_LEFT &&
                box.Contains(event.button.x + 0.5f, event.button.y + 0.5f)) {
                pointerDown_ = true;
                input.Press(toGame(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            input.Move(box.ClampToGame(toGame(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && pointerDown_) {
                pointerDown_ = false;
                input.Release(box.ClampToGame(toGame(event.button.x, event.button.y)));
            }
            break;
        default:
            break;
    }
    return true;
}

bool WindowFrontEnd::PumpEvents(engine::InputSystem& input) {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event))
        if (!Handle(event, input)) open = false;
    return open;
}

double WindowFrontEnd::NextFrameDelta() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    int fps = 60;
    if (engine::World* world = engine::World::CurrentOrNull())
        if (world->clock().targetFrameRate > 0) fps = world->clock().targetFrameRate;
    // Vsync may be off or missing (a virtual display): wait out the rest of the frame.
    const double period = fixedStep_ > 0 ? fixedStep_ : 1.0 / fps;
    double elapsed = (SDL_GetPerformanceCounter() - lastFrame_) / frequency;
    // The first frame has nothing on the screen to keep pace with: it is shown once drawn.
    while (paced_ && elapsed < period) {
        const double remaining = period - elapsed;
        SDL_Delay(remaining > 0.003 ? static_cast<Uint32>((remaining - 0.001) * 1000) : 1);
        elapsed = (SDL_GetPerformanceCounter() - lastFrame_) / frequency;
    }
    lastFrame_ = SDL_GetPerformanceCounter();
    paced_ = true;
    // A slow frame on a fixed step slows the game down instead of taking a longer step.
    return fixedStep_ > 0 ? fixedStep_ : elapsed;
}

void WindowFrontEnd::BeginFrame() {
    SDL_SetRenderTarget(renderer_, texture_);
}

void WindowFrontEnd::Present() {
    if (!renderer_ || !texture_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Letterbox box = Letterbox::Fit(w, h, gameWidth_, gameHeight_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &box.rect);
    SDL_RenderPresent(renderer_);
}

}  // namespace app
