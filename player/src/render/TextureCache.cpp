// Loading sprite files through SDL_image.
#include "player/render/TextureCache.h"

#include <iostream>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>

namespace player {

TextureCache::TextureCache(SDL_Renderer& renderer, std::filesystem::path contentRoot)
    : renderer_(renderer)
    , root_(std::move(contentRoot))
{
    SDL_RendererInfo info{};
    keepsSizes_ = SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureCache::~TextureCache()
{
    DropSized();
    for (auto& [path, loaded] : textures_) {
        if (loaded.texture) SDL_DestroyTexture(loaded.texture);
        if (loaded.picture) SDL_FreeSurface(loaded.picture);
    }
}

const TextureCache::Loaded& TextureCache::Load(const std::string& relativePath)
{
    if (auto it = textures_.find(relativePath); it != textures_.end()) return it->second;
    Loaded loaded;
    loaded.picture = IMG_Load((root_ / relativePath).string().c_str());
    if (loaded.picture) {
        loaded.texture = SDL_CreateTextureFromSurface(&renderer_, loaded.picture);
        if (loaded.texture) SDL_SetTextureBlendMode(loaded.texture, SDL_BLENDMODE_BLEND);
    }
    // Once per file: the picture is then drawn as a flat grey placeholder.
    if (!loaded.texture) {
        std::cerr << "Missing sprite: " << relativePath << '\n';
        if (loaded.picture) SDL_FreeSurface(std::exchange(loaded.picture, nullptr));
    }
    return textures_.emplace(relativePath, loaded).first->second;
}

SDL_Texture* TextureCache::Get(const std::string& relativePath) { return Load(relativePath).texture; }

SDL_Texture* TextureCache::GetSized(const std::string& relativePath, int width, int height)
{
    const Loaded& loaded = Load(relativePath);
    if (!loaded.texture) return nullptr;
    if (width == loaded.picture->w && height == loaded.picture->h) return loaded.texture;
    if (width <= 0 || height <= 0) return nullptr;
    auto key = std::make_tuple(relativePath, width, height);
    if (auto it = sized_.find(key); it != sized_.end()) return it->second;
    if (sized_.size() >= kMostSized) DropSized();
    // Scaled as SDL scales a picture it draws at another size: the file's pixels, converted to
    // the texture's format, sampled nearest, copied without blending.
    SDL_Texture* scaled = nullptr;
    Uint32 format = 0;
    SDL_QueryTexture(loaded.texture, &format, nullptr, nullptr, nullptr);
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded.picture, format, 0)) {
        if (SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)) {
            SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
            if (SDL_BlitScaled(converted, nullptr, sized, nullptr) == 0) {
                scaled = SDL_CreateTextureFromSurface(&renderer_, sized);
                if (scaled) SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
            }
            SDL_FreeSurface(sized);
        }
        SDL_FreeSurface(converted);
    }
    sized_.emplace(std::move(key), scaled);
    return scaled;
}

void TextureCache::DropSized()
{
    for (auto& [key, texture] : sized_)
        if (texture) SDL_DestroyTexture(texture);
    sized_.clear();
}

} // namespace player
