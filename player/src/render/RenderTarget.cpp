// Making windows and off-screen surfaces, and saving their pictures.
#include "player/render/RenderTarget.h"

#include <SDL_image.h>

namespace player {

// Makes a drawing target over a memory surface or a window and saves its picture as a PNG. Both
// factories build the object step by step and return it only once it has a renderer; otherwise
// they return null, with SDL's message in error if given, and the destructor frees what was made
// so far. It frees the renderer before the surface or window it draws into. Later calls choose
// their way by which of window_ and surface_ is set.
RenderTarget::~RenderTarget()
{
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<RenderTarget> RenderTarget::Offscreen(int width, int height, std::string* error)
{
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kOffscreenFormat);
    if (t->surface_) t->renderer_ = SDL_CreateSoftwareRenderer(t->surface_);
    // Catches both failures, since without a surface the renderer stays null.
    if (!t->renderer_) {
        if (error) *error = std::string("Could not make an off-screen picture: ") + SDL_GetError();
        return nullptr;
    }
    return t;
}

std::unique_ptr<RenderTarget> RenderTarget::Window(const std::string& title, int width, int height, std::string* error)
{
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("Could not open the display: ") + SDL_GetError();
        return nullptr;
    }
    // Set straight after the init, so that a later failure still gets its matching quit in the
    // destructor.
    t->videoStarted_ = true;
    t->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!t->window_) {
        if (error) *error = std::string("Could not open a window: ") + SDL_GetError();
        return nullptr;
    }
    t->renderer_ = SDL_CreateRenderer(t->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Second try without acceleration or vsync, for machines with no usable graphics driver.
    if (!t->renderer_) t->renderer_ = SDL_CreateRenderer(t->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!t->renderer_) {
        if (error) *error = std::string("Could not draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    return t;
}

float RenderTarget::PixelRatio() const
{
    if (!window_) return 1.0f;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    // 2560 output pixels across a window 1280 wide give 2; a width of zero gives 1 instead of a
    // division by zero.
    return w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

void RenderTarget::Present()
{
    if (window_) SDL_RenderPresent(renderer_);
}

std::optional<std::string> RenderTarget::SavePng(const std::filesystem::path& file)
{
    SDL_Surface* picture = surface_;
    SDL_Surface* read = nullptr;
    if (!picture) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!read || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, read->pixels, read->pitch) != 0) {
            if (read) SDL_FreeSurface(read);
            return std::string("could not read the window's picture: ") + SDL_GetError();
        }
        picture = read;
    } else {
        // SDL may still hold queued drawing; without the flush the surface could lack the last of
        // it.
        SDL_RenderFlush(renderer_);
    }
    std::error_code ec;
    // An error here is not reported by itself: if the folder is missing, the save below fails and
    // says so.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const int rc = IMG_SavePNG(picture, file.string().c_str());
    if (read) SDL_FreeSurface(read);
    if (rc != 0) return "could not write " + file.string() + ": " + IMG_GetError();
    return std::nullopt;
}

} // namespace player
