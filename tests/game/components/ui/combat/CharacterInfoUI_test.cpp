// A fighter panel: the portrait, and one pip per hit point left, the first ones first.
#include "game/components/ui/combat/CharacterInfoUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"

namespace {

// Builds a panel with a portrait and four pips. The engine is declared first because the panel and
// the component are created from it while the members initialise, in declaration order.
struct PanelScene {
    engine::Engine engine{{}, {}};
    engine::GameObject& panel = engine.CreateObject("PlayerInfo");
    game::CharacterInfoUI& info = panel.AddComponent<game::CharacterInfoUI>();

    PanelScene()
    {
        info.charPortrait = &engine.CreateObject("Portrait", &panel).AddComponent<engine::ui::Image>();
        for (int i = 0; i < 4; ++i)
            info.hpBar.push_back(
                &engine.CreateObject("Pip" + std::to_string(i), &panel).AddComponent<engine::ui::CanvasGroup>());
    }
    // Dereferences each pip, so it must not be called once an entry of hpBar is null.
    std::vector<float> Alphas() const
    {
        std::vector<float> out;
        for (const auto* pip : info.hpBar) out.push_back(pip->alpha);
        return out;
    }
};

TEST(CharacterInfoUI, SetupShowsThePortraitAndEveryPip)
{
    PanelScene s;
    // Blanks the pips first, so the full bar below has to come from Setup and not from the
    // starting alpha.
    for (auto* pip : s.info.hpBar) pip->alpha = 0.0f;
    const engine::Sprite portrait{"portraits/zephonar", "sprites/portraits/zephonar.png"};
    s.info.Setup(&portrait);
    EXPECT_EQ(s.info.charPortrait->sprite, &portrait);
    EXPECT_EQ(s.Alphas(), (std::vector<float>{1, 1, 1, 1}));
}

TEST(CharacterInfoUI, ShowsAPipForEachHitPointLeft)
{
    struct Case {
        int hp;
        std::vector<float> alphas;
    };
    const Case cases[] = {
        {4, {1, 1, 1, 1}},
        {3, {1, 1, 1, 0}},
        {1, {1, 0, 0, 0}},
        {0, {0, 0, 0, 0}},
        {9, {1, 1, 1, 1}},  // more than the bar holds
        {-2, {0, 0, 0, 0}}, // never below none
    };
    // One panel serves all the cases in sequence, so pips must come back as well as go out: 9
    // follows 0 and has to light all four again.
    PanelScene s;
    for (const Case& c : cases) {
        s.info.RefreshHP(c.hp);
        EXPECT_EQ(s.Alphas(), c.alphas) << "hp " << c.hp;
    }
}

TEST(CharacterInfoUI, PanelWithoutPortraitOrSomePipsStillRefreshes)
{
    PanelScene s;
    s.info.charPortrait = nullptr;
    // A gap in the middle of the bar. With 1 hit point pip 0 is lit and pip 2 is dark, so the
    // refresh carries on past the gap.
    s.info.hpBar[1] = nullptr;
    s.info.Setup(nullptr);
    s.info.RefreshHP(1);
    EXPECT_EQ(s.info.hpBar[0]->alpha, 1.0f);
    EXPECT_EQ(s.info.hpBar[2]->alpha, 0.0f);
}

} // namespace
