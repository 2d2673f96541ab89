// Loading sprite files through SDL_image.
#include "player/render/TextureCache.h"

#include <iostream>

#include <SDL.h>
#include <SDL_image.h>

namespace player {

// Loads sprites from below root_ on first request and keeps them, keyed by relative path, until
// the cache is destroyed. Get lends out the pointer: callers must not destroy it and must expect
// null. The renderer has to outlive the cache.
TextureCache::TextureCache(SDL_Renderer& renderer, std::filesystem::path contentRoot)
    : renderer_(renderer)
    , root_(std::move(contentRoot))
{
}

TextureCache::~TextureCache()
{
    for (auto& [path, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
}

SDL_Texture* TextureCache::Get(const std::string& relativePath)
{
    if (auto it = textures_.find(relativePath); it != textures_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface = IMG_Load((root_ / relativePath).string().c_str())) {
        texture = SDL_CreateTextureFromSurface(&renderer_, surface);
        SDL_FreeSurface(surface);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    // Once per file: the picture is then drawn as a flat grey placeholder.
    if (!texture) std::cerr << "Missing sprite: " << relativePath << '\n';
    // Null is stored as well, so a missing file is neither loaded nor reported again.
    textures_.emplace(relativePath, texture);
    return texture;
}

} // namespace player
