// Loading sprite files through SDL_image.
#include "player/render/TextureCache.h"

#include <iostream>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>

namespace player {

// Loads each sprite file once, keeping its decoded picture beside its texture, and makes scaled or
// tinted copies on request. Both getters go through Load, which also stores a failed file, so it
// is neither read nor reported again. The copies in sized_ are dropped all together when there are
// too many, so a pointer from GetSized may end with a later call that makes a new copy. The
// constructor notes whether the renderer is SDL's software one.
TextureCache::TextureCache(SDL_Renderer& renderer, std::filesystem::path contentRoot)
    : renderer_(renderer)
    , root_(std::move(contentRoot))
{
    SDL_RendererInfo info{};
    keepsSizes_ = SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The renderer must still be alive here: SDL frees a renderer's textures along with it, and they
// must not be destroyed twice.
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
        // Freed and set to null together, so a texture always comes with a picture, whose size
        // GetSized reads.
        if (loaded.picture) SDL_FreeSurface(std::exchange(loaded.picture, nullptr));
    }
    return textures_.emplace(relativePath, loaded).first->second;
}

SDL_Texture* TextureCache::Get(const std::string& relativePath) { return Load(relativePath).texture; }

namespace {

// Colour and alpha times the tint, as SDL's blitter modulates them.
void Tint(SDL_Surface& picture, SDL_Color tint)
{
    if (SDL_LockSurface(&picture) != 0) return;
    for (int y = 0; y < picture.h; ++y) {
        // Stepped by pitch, as rows may be padded; reading whole Uint32 values needs a surface of
        // 32 bits a pixel, which GetSized makes.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture.pixels) + y * picture.pitch);
        for (int x = 0; x < picture.w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(row[x], picture.format, &r, &g, &b, &a);
            // A channel of 200 with a tint of 128 becomes 100, cut down from 100.39; a tint of 255
            // changes nothing.
            row[x] = SDL_MapRGBA(picture.format, static_cast<Uint8>(r * tint.r / 255), static_cast<Uint8>(g * tint.g / 255),
                                 static_cast<Uint8>(b * tint.b / 255), static_cast<Uint8>(a * tint.a / 255));
        }
    }
    SDL_UnlockSurface(&picture);
}

} // namespace

SDL_Texture* TextureCache::GetSized(const std::string& relativePath, int width, int height, SDL_Color tint)
{
    const Loaded& loaded = Load(relativePath);
    if (!loaded.texture) return nullptr;
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    // The file's own size without a tint needs no copy, so the shared texture is returned.
    if (width == loaded.picture->w && height == loaded.picture->h && !tinted) return loaded.texture;
    if (width <= 0 || height <= 0) return nullptr;
    // The tint as one number for the key: 255, 128, 0, 255 becomes 0xFF8000FF.
    const Uint32 packed = (Uint32{tint.r} << 24) | (Uint32{tint.g} << 16) | (Uint32{tint.b} << 8) | tint.a;
    auto key = std::make_tuple(relativePath, width, height, packed);
    if (auto it = sized_.find(key); it != sized_.end()) return it->second;
    if (sized_.size() >= kMostSized) DropSized();
    // Scaled as SDL scales a picture it draws at another size: the file's pixels, converted to
    // the texture's format, sampled nearest, copied without blending.
    SDL_Texture* scaled = nullptr;
    Uint32 format = 0;
    SDL_QueryTexture(loaded.texture, &format, nullptr, nullptr, nullptr);
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded.picture, format, 0)) {
        if (SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)) {
            // With blending on, half-transparent pixels would mix with the empty surface and come
            // out darker.
            SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
            if (SDL_BlitScaled(converted, nullptr, sized, nullptr) == 0) {
                if (tinted) Tint(*sized, tint);
                scaled = SDL_CreateTextureFromSurface(&renderer_, sized);
                if (scaled) SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
            }
            SDL_FreeSurface(sized);
        }
        SDL_FreeSurface(converted);
    }
    // A failed copy is stored as null too, so it is not tried again until the copies are dropped.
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
