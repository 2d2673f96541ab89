/*
 * Renders the demo game offscreen and judges the frame by its content. Two tests save the target
 * as a PNG, load it back and sample the spot where the badge sits, while the last one reads the
 * triangle count of the 3D pass instead. Every test builds its own DemoHost, and a change to the
 * scene is followed by host.Step() so that the next saved picture contains it.
 */
#include "player/render/SceneRenderer.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <SDL_image.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "fixtures/DemoHost.h"
#include "tests/support/TempDirectory.h"

namespace player {
namespace {

SDL_Color PixelAt(SDL_Surface* s, int x, int y)
{
    // Converting to RGBA32 fixes the byte order as r, g, b, a whatever format the PNG was loaded
    // in, so the four bytes can be read by index. Rows are stepped by pitch, not w * 4, because a
    // surface may pad them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    SDL_Color c{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return c;
}

TEST(SceneRenderer, OffscreenFrameSavesAPhoneSizedPngShowingTheImages)
{
    testing::DemoHost host;
    const testsupport::TempDirectory folder("zephon-frame");
    ASSERT_TRUE(folder.ok());
    const auto file = folder.path() / "frame.png";
    // The result is true on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(host.target->SavePng(file));

    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, testing::kWidth);
    EXPECT_EQ(png->h, testing::kHeight);
    // The demo's badge: a pink square centred at canvas (-150, 180), so screen (75, 220).
    const SDL_Color badge = PixelAt(png, 75, 220);
    EXPECT_GT(badge.r, 230);
    EXPECT_LT(badge.g, 80);
    EXPECT_GT(badge.b, 120);
    // Hidden, it leaves the background behind.
    host.engine.Find(player::demo::kBadgePath)->SetActive(false);
    host.Step();
    ASSERT_FALSE(host.target->SavePng(file));
    SDL_Surface* again = IMG_Load(file.string().c_str());
    ASSERT_NE(again, nullptr);
    // The badge needed more than 230 red above, so a value under 200 cannot be the badge still
    // showing.
    EXPECT_LT(PixelAt(again, 75, 220).r, 200);
    SDL_FreeSurface(again);
    SDL_FreeSurface(png);
}

TEST(SceneRenderer, MissingSpriteDrawsAPlaceholderNotNothing)
{
    testing::DemoHost host;
    engine::GameObject* badge = host.engine.Find(player::demo::kBadgePath);
    auto* image = badge->GetComponent<engine::ui::Image>();
    image->sprite = host.engine.assets().LoadSprite("no/such_picture");
    image->color = {1, 1, 1, 1};
    host.Step();
    const testsupport::TempDirectory folder("zephon-placeholder");
    ASSERT_TRUE(folder.ok());
    const auto file = folder.path() / "placeholder.png";
    ASSERT_FALSE(host.target->SavePng(file));
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    const SDL_Color c = PixelAt(png, 75, 220);
    // The sum must pass 360, an average above 120 per channel; a dark background left bare would
    // stay below it.
    EXPECT_GT(c.r + c.g + c.b, 3 * 120); // a light block where the picture would be
    SDL_FreeSurface(png);
}

TEST(SceneRenderer, DrawsTheFighterInThreeDimensions)
{
    testing::DemoHost host;
    EXPECT_GT(host.renderer->world().lastTriangleCount(), 50u);
}

} // namespace
} // namespace player
