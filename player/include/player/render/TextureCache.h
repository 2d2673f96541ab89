// Sprite pictures as textures, loaded once per file; a file that is missing or unreadable is
// remembered as missing, so the renderer draws a placeholder without asking the disk again.
// A software renderer scales a picture drawn at another size into a new picture at every draw;
// the sizes a picture is drawn at are kept scaled as textures of their own.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include <SDL_pixels.h>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace player {

class TextureCache {
public:
    TextureCache(SDL_Renderer& renderer, std::filesystem::path contentRoot);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a file relative to the content root; null when it can't be loaded.
    SDL_Texture* Get(const std::string& relativePath);
    // The same picture scaled to width x height pixels as SDL scales it when drawing, and tinted
    // as SDL tints it (colour and alpha times the tint), kept: drawn without a tint of SDL's own,
    // which takes SDL's software blitter a dozen times as long. The file's own texture at its
    // own size untinted; null when it can't be loaded or scaled.
    SDL_Texture* GetSized(const std::string& relativePath, int width, int height, SDL_Color tint);

    // Whether drawing at other sizes should go through GetSized: on a software renderer.
    bool keepsSizes() const { return keepsSizes_; }

    static constexpr std::size_t kMostSized = 256; // sizes kept at once (a tween makes many)

private:
    struct Loaded {
        SDL_Texture* texture = nullptr; // null = missing
        SDL_Surface* picture = nullptr; // the file's pixels, for scaling
    };
    const Loaded& Load(const std::string& relativePath);
    void DropSized();

    SDL_Renderer& renderer_;
    std::filesystem::path root_;
    bool keepsSizes_ = false;
    std::map<std::string, Loaded, std::less<>> textures_; // owned
    std::map<std::tuple<std::string, int, int, Uint32>, SDL_Texture*> sized_; // owned; null = could not scale
};

} // namespace player
