#include "player/render/TextureCache.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

namespace player {
namespace {

constexpr int kSize = 200;

// A software renderer on a picture of its own, over a ground of varied colours, so that blending
// shows.
struct Canvas {
    Canvas()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface)
        , renderer(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer)
        , textures(*renderer, ZEPHON_CONTENT_DIR)
    {
        for (int y = 0; y < kSize; y += 10) {
            SDL_SetRenderDrawColor(renderer.get(), static_cast<Uint8>(y), static_cast<Uint8>(255 - y), 90, 255);
            const SDL_Rect band{0, y, kSize, 10};
            SDL_RenderFillRect(renderer.get(), &band);
        }
    }
    std::vector<Uint32> Pixels()
    {
        SDL_RenderFlush(renderer.get());
        std::vector<Uint32> p(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            std::memcpy(&p[y * kSize], static_cast<Uint8*>(surface->pixels) + y * surface->pitch, kSize * 4);
        return p;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface;
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer;
    TextureCache textures;
};

const char* const kSprite = "sprites/portraits/grommek.png";

TEST(TextureCache, APictureKeptAtItsSizeAndTintDrawsAsSdlScalingAndTintingItAtEveryDraw)
{
    struct Draw {
        SDL_FRect at;
        SDL_Color tint;
    };
    const Draw draws[] = {
        {{10.4f, 12.7f, 64.6f, 80.2f}, {255, 255, 255, 255}}, {{0, 0, 23.0f, 17.5f}, {255, 180, 90, 200}},
        {{90.2f, 70.9f, 109.3f, 129.9f}, {120, 255, 255, 128}}, {{-20.5f, 150.2f, 60.0f, 60.0f}, {255, 255, 255, 40}}};
    Canvas scaledEachTime, kept;
    ASSERT_TRUE(kept.textures.keepsSizes());
    for (const Draw& d : draws) {
        SDL_Texture* texture = scaledEachTime.textures.Get(kSprite);
        ASSERT_NE(texture, nullptr);
        SDL_SetTextureColorMod(texture, d.tint.r, d.tint.g, d.tint.b);
        SDL_SetTextureAlphaMod(texture, d.tint.a);
        const SDL_FPoint centre{d.at.w * 0.5f, d.at.h * 0.5f};
        SDL_RenderCopyExF(scaledEachTime.renderer.get(), texture, nullptr, &d.at, 0.0, &centre, SDL_FLIP_NONE);

        const SDL_Rect at{static_cast<int>(d.at.x), static_cast<int>(d.at.y), static_cast<int>(d.at.w), static_cast<int>(d.at.h)};
        SDL_Texture* sized = kept.textures.GetSized(kSprite, at.w, at.h, d.tint);
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(kept.textures.GetSized(kSprite, at.w, at.h, d.tint), sized) << "made again";
        SDL_RenderCopy(kept.renderer.get(), sized, nullptr, &at);
    }
    // SDL blends an untinted picture by another formula than a tinted one: within two levels.
    const std::vector<Uint32> a = scaledEachTime.Pixels(), b = kept.Pixels();
    int apart = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff)) > 2) ++apart;
    EXPECT_EQ(apart, 0);
}

TEST(TextureCache, AMissingPictureHasNoSizesAndTheOwnSizeIsTheFilesTexture)
{
    Canvas canvas;
    const SDL_Color white{255, 255, 255, 255};
    EXPECT_EQ(canvas.textures.GetSized("sprites/none_such.png", 10, 10, white), nullptr);
    SDL_Texture* own = canvas.textures.Get(kSprite);
    int w = 0, h = 0;
    SDL_QueryTexture(own, nullptr, nullptr, &w, &h);
    EXPECT_EQ(canvas.textures.GetSized(kSprite, w, h, white), own);
    EXPECT_NE(canvas.textures.GetSized(kSprite, w, h, {255, 255, 255, 128}), own) << "a tint of its own";
    EXPECT_EQ(canvas.textures.GetSized(kSprite, 0, 5, white), nullptr);
}

} // namespace
} // namespace player
