/*
 * Compares pictures that TextureCache keeps ready at a size and tint with SDL scaling and tinting
 * the file's texture at each draw. Both ways paint over the same coloured bands, and the finished
 * canvases are compared. The second test covers the requests that give no picture, and the one
 * that gives back the file's own texture.
 */
#include "player/render/TextureCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "fixtures/SoftwareCanvas.h"

namespace player {
namespace {

using fixtures::SoftwareCanvas;

constexpr int kSize = 200;

// A software renderer over bands of varied colours, so that blending shows, with its textures.
struct Canvas {
    Canvas()
        : textures(picture.renderer(), ZEPHON_CONTENT_DIR)
    {
        for (int y = 0; y < kSize; y += 10) {
            SDL_SetRenderDrawColor(&picture.renderer(), static_cast<Uint8>(y), static_cast<Uint8>(255 - y), 90, 255);
            const SDL_Rect band{0, y, kSize, 10};
            SDL_RenderFillRect(&picture.renderer(), &band);
        }
    }
    // Must stay above textures: members are built in this order and destroyed in reverse, so the
    // renderer exists for as long as the cache that uses it.
    SoftwareCanvas picture{kSize};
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
        // SDL keeps these on the texture between draws, so they are set again for each tint.
        SDL_SetTextureColorMod(texture, d.tint.r, d.tint.g, d.tint.b);
        SDL_SetTextureAlphaMod(texture, d.tint.a);
        const SDL_FPoint centre{d.at.w * 0.5f, d.at.h * 0.5f};
        SDL_RenderCopyExF(&scaledEachTime.picture.renderer(), texture, nullptr, &d.at, 0.0, &centre, SDL_FLIP_NONE);

        // The casts drop the fraction towards zero: 64.6 by 80.2 becomes 64 by 80, and -20.5
        // becomes -20. SDL's picture must match at these whole-pixel places.
        const SDL_Rect at{static_cast<int>(d.at.x), static_cast<int>(d.at.y), static_cast<int>(d.at.w), static_cast<int>(d.at.h)};
        SDL_Texture* sized = kept.textures.GetSized(kSprite, at.w, at.h, d.tint);
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(kept.textures.GetSized(kSprite, at.w, at.h, d.tint), sized) << "made again";
        // No tint is set here because the sized texture already carries it.
        SDL_RenderCopy(&kept.picture.renderer(), sized, nullptr, &at);
    }
    // SDL blends an untinted picture by another formula than a tinted one: within two levels.
    EXPECT_EQ(fixtures::ChannelsApart(scaledEachTime.picture.Pixels(), kept.picture.Pixels(), 2), 0);
}

TEST(TextureCache, AMissingPictureHasNoSizesAndTheOwnSizeIsTheFilesTexture)
{
    Canvas canvas;
    const SDL_Color white{255, 255, 255, 255};
    EXPECT_EQ(canvas.textures.GetSized("sprites/none_such.png", 10, 10, white), nullptr);
    SDL_Texture* own = canvas.textures.Get(kSprite);
    int w = 0, h = 0;
    SDL_QueryTexture(own, nullptr, nullptr, &w, &h);
    // At the file's own size with an opaque white tint there is nothing to change, so no copy is
    // made.
    EXPECT_EQ(canvas.textures.GetSized(kSprite, w, h, white), own);
    EXPECT_NE(canvas.textures.GetSized(kSprite, w, h, {255, 255, 255, 128}), own) << "a tint of its own";
    EXPECT_EQ(canvas.textures.GetSized(kSprite, 0, 5, white), nullptr);
}

} // namespace
} // namespace player
