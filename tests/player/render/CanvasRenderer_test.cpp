// What the UI pass draws as a player sees it, read back from the off-screen picture of the demo
// scene: rich-text colours, dimmed buttons, faded canvas groups and clipped scroll views.
#include "player/render/CanvasRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>
#include <SDL_image.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "fixtures/DemoHost.h"

namespace player {
namespace {

// The last frame, as saved.
class Picture {
public:
    explicit Picture(testing::DemoHost& host)
    {
        // One file per test: ctest runs them side by side.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto file = std::filesystem::temp_directory_path()
            / ("zephon_player_test_" + std::string(test->name()) + "_" + std::to_string(::getpid()) + ".png");
        EXPECT_FALSE(host.target->SavePng(file));
        SDL_Surface* png = IMG_Load(file.string().c_str());
        EXPECT_NE(png, nullptr);
        if (png) surface_.reset(SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(png);
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    SDL_Color At(int x, int y) const
    {
        if (!surface_) return {};
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in [x0, x1) x [y0, y1) that pass the test.
    template <typename Test>
    int Count(int x0, int x1, int y0, int y1, Test test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }

private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface_;
};

int Brightness(SDL_Color c) { return c.r + c.g + c.b; }

bool Near(SDL_Color c, int r, int g, int b, int tolerance)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

TEST(CanvasRenderer, RichTextColoursOnlyTheTaggedWords)
{
    // The header reads "ZEPHON <color=#ffcc33>ARENA</color>", centred across the screen.
    testing::DemoHost host;
    const Picture picture(host);
    const auto gold = [](SDL_Color c) { return c.r > 200 && c.g > 150 && c.b < 110; };
    const auto white = [](SDL_Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(picture.Count(300, 450, 15, 75, gold), 50);
    EXPECT_EQ(picture.Count(0, 150, 15, 75, gold), 0);
    EXPECT_GT(picture.Count(0, 150, 15, 75, white), 50);
}

TEST(CanvasRenderer, AButtonThatCantBeUsedIsDrawnDimmed)
{
    // "Locked" sits at canvas (0, -280): screen (225, 680); its face away from the label.
    testing::DemoHost host;
    const SDL_Color locked = Picture(host).At(140, 680);
    host.engine.Find("Canvas/Locked")->GetComponent<engine::ui::Button>()->interactable = true;
    host.Step();
    const SDL_Color usable = Picture(host).At(140, 680);
    EXPECT_TRUE(Near(usable, 230, 153, 26, 12)) << int(usable.r) << "," << int(usable.g) << "," << int(usable.b);
    EXPECT_LT(Brightness(locked), Brightness(usable) * 7 / 10);
}

TEST(CanvasRenderer, AButtonWhoseUnusableStateMeansChosenKeepsItsColours)
{
    // A chosen move or tab can't be tapped again, yet must not look switched off.
    testing::DemoHost host;
    auto* button = host.engine.Find("Canvas/Locked")->GetComponent<engine::ui::Button>();
    button->disabledColor = {1, 1, 1, 1};
    host.Step();
    const SDL_Color chosen = Picture(host).At(140, 680);
    EXPECT_TRUE(Near(chosen, 230, 153, 26, 12)) << int(chosen.r) << "," << int(chosen.g) << "," << int(chosen.b);
}

TEST(CanvasRenderer, AButtonHeldDownIsDrawnDarkerAndPushedDownUntilReleased)
{
    // "Play" (the front button) sits at canvas (0, -200): screen (225, 600), 260 x 80; a point
    // near its top edge shows its face, then, pushed down, what lies above it.
    testing::DemoHost host;
    const SDL_Color face = Picture(host).At(110, 610);
    const SDL_Color topEdge = Picture(host).At(120, 562);
    host.input.Press({225.0f, 600.0f});
    host.Step();
    const SDL_Color held = Picture(host).At(110, 610);
    const SDL_Color heldTopEdge = Picture(host).At(120, 562);
    host.input.Release({225.0f, 600.0f});
    host.Step();
    const SDL_Color released = Picture(host).At(110, 610);

    EXPECT_LT(Brightness(held), Brightness(face) * 85 / 100);
    EXPECT_FALSE(Near(heldTopEdge, topEdge.r, topEdge.g, topEdge.b, 10));
    EXPECT_TRUE(Near(released, face.r, face.g, face.b, 4));
}

TEST(CanvasRenderer, ACanvasGroupFadesWhatIsUnderIt)
{
    // The badge, opaque pink at screen (75, 220), over whatever lies behind it.
    testing::DemoHost host;
    engine::GameObject* badge = host.engine.Find(player::demo::kBadgePath);
    const SDL_Color full = Picture(host).At(75, 220);
    badge->SetActive(false);
    host.Step();
    const SDL_Color behind = Picture(host).At(75, 220);
    badge->SetActive(true);
    badge->AddComponent<engine::ui::CanvasGroup>().alpha = 0.25f;
    host.Step();
    const SDL_Color faded = Picture(host).At(75, 220);

    const auto mix = [](Uint8 over, Uint8 under) { return (over + 3 * under) / 4; };
    EXPECT_TRUE(Near(faded, mix(full.r, behind.r), mix(full.g, behind.g), mix(full.b, behind.b), 20))
        << int(faded.r) << "," << int(faded.g) << "," << int(faded.b);
}

TEST(CanvasRenderer, AScrollViewShowsItsContentOnlyInsideItsArea)
{
    // The strip narrowed to 200 wide around the screen's centre line; its first tile, at screen
    // x 10..100, is then outside it.
    testing::DemoHost host;
    engine::GameObject* strip = host.engine.Find("Canvas/Strip");
    strip->GetComponent<engine::ui::RectTransform>()->SetSize({200, 110});
    auto* scroll = strip->GetComponent<engine::ui::ScrollRect>();
    scroll->SetEnabled(false);
    host.Step();
    const SDL_Color unclipped = Picture(host).At(30, 300);
    scroll->SetEnabled(true);
    host.Step();
    const SDL_Color clipped = Picture(host).At(30, 300);

    // Tile 0 is (0.25, 0.4, 0.9).
    EXPECT_TRUE(Near(unclipped, 64, 102, 230, 12)) << int(unclipped.r) << "," << int(unclipped.g) << "," << int(unclipped.b);
    EXPECT_FALSE(Near(clipped, 64, 102, 230, 40)) << int(clipped.r) << "," << int(clipped.g) << "," << int(clipped.b);
}

} // namespace
} // namespace player
