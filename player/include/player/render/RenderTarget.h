// Where frames are drawn: a resizable window, or a surface in memory (no display needed;
// SDL's software renderer draws into it). Either can save its picture as a PNG.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

namespace player {

class RenderTarget {
public:
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // The off-screen picture's pixel format: the one SDL's software renderer blends fastest
    // into (about twice as fast as byte-ordered RGBA).
    static constexpr Uint32 kOffscreenFormat = SDL_PIXELFORMAT_ARGB8888;

    // Null with error set when it can't be made.
    static std::unique_ptr<RenderTarget> Offscreen(int width, int height, std::string* error);
    static std::unique_ptr<RenderTarget> Window(const std::string& title, int width, int height, std::string* error);

    SDL_Renderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    // Pixels of the drawing area over window points (above 1 on high-density screens).
    float PixelRatio() const;
    void Present();
    // Writes what was drawn last (before Present) as a PNG; an error message on failure.
    std::optional<std::string> SavePng(const std::filesystem::path& file);

private:
    RenderTarget() = default;

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the off-screen picture
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
};

} // namespace player
