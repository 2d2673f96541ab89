// Sprite pictures as textures, loaded once per file; a file that is missing or unreadable is
// remembered as missing, so the renderer draws a placeholder without asking the disk again.
#pragma once

#include <filesystem>
#include <map>
#include <string>

struct SDL_Renderer;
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

private:
    SDL_Renderer& renderer_;
    std::filesystem::path root_;
    std::map<std::string, SDL_Texture*, std::less<>> textures_; // owned; null = missing
};

} // namespace player
