// The player's side: which move buttons can be tapped, the pictures and the health icons.
#include "prototype/PlayerSelection.h"

#include <gtest/gtest.h>

#include "fixtures/ArenaFixture.h"

using namespace prototypetest;
namespace paths = prototype::arena_paths;

// Checks the player's side through real taps and through its fields, with the opponent alongside
// for comparison. Melee is move 1, quickshot 2 and ranged 3, and melee is held at the start. The
// cases run in the order 2, 3, 1 in one arena so that each first tap lands on a move not yet held;
// starting with melee would fail, as its button is already disabled.
TEST(PlayerSelection, OnlyTheMovesNotHeldCanBeTapped)
{
    Arena a;
    struct Case {
        const char* tapped;
        int held;
    };
    const Case cases[] = {{paths::QUICKSHOT_BUTTON, 2}, {paths::RANGED_BUTTON, 3}, {paths::MELEE_BUTTON, 1}};
    EXPECT_EQ(a.player->playerSelection, 1);
    EXPECT_FALSE(a.player->meleeButton->interactable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapped);
        EXPECT_TRUE(a.Tap(c.tapped));
        EXPECT_EQ(a.player->playerSelection, c.held);
        EXPECT_EQ(a.player->meleeButton->interactable, c.held != 1);
        EXPECT_EQ(a.player->quickshotButton->interactable, c.held != 2);
        EXPECT_EQ(a.player->rangedButton->interactable, c.held != 3);
        EXPECT_FALSE(a.Tap(c.tapped)); // the held move's button does not answer
    }
}

TEST(PlayerSelection, PicturesFollowEachSidesCharacterWhenItStarts)
{
    Arena a;
    EXPECT_EQ(a.player->portraitImage->sprite->name, "prototype/portrait_zephonar");
    EXPECT_EQ(a.player->portraitLabel->sprite->name, "prototype/nameplate_zephonar");
    EXPECT_EQ(a.player->rangedButton->GetComponent<engine::ui::Image>()->sprite->name, "prototype/ranged_zephonar");
    EXPECT_EQ(a.opponent->portraitImage->sprite->name, "prototype/portrait_grommek");
    EXPECT_EQ(a.opponent->portraitLabel->sprite->name, "prototype/nameplate_grommek");
    // The swap alone does not refresh a side's pictures. SetupUI has to run on both sides
    // afterwards to read the new characters.
    a.chars->Arrow();
    a.player->SetupUI();
    a.opponent->SetupUI();
    EXPECT_EQ(a.player->quickshotButton->GetComponent<engine::ui::Image>()->sprite->name, "prototype/quickshot_grommek");
    EXPECT_EQ(a.opponent->portraitImage->sprite->name, "prototype/portrait_zephonar");
}

TEST(PlayerSelection, HealthIconsAreOpaqueForEachPointLeft)
{
    Arena a;
    for (int health : {4, 3, 1, 0}) {
        SCOPED_TRACE(health);
        a.player->playerHealth = health;
        // The two sides get opposite values, so a side reading the other's health would show. At
        // health 3 the player's icons 0 to 2 are opaque and the opponent has only icon 0.
        a.opponent->opponentHealth = 4 - health;
        // The icons are updated by a frame, not by writing the health field.
        a.driver.StepFrames(1);
        for (int i = 0; i < 4; ++i) {
            const auto idx = static_cast<std::size_t>(i);
            EXPECT_EQ(a.player->health[idx]->color, (engine::Color{1, 1, 1, i < health ? 1.0f : 0.0f}));
            EXPECT_EQ(a.opponent->health[idx]->color, (engine::Color{1, 1, 1, i < 4 - health ? 1.0f : 0.0f}));
        }
    }
}
