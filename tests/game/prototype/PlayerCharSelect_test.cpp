// The character swap: the computer always plays the character the player does not.
#include "prototype/PlayerCharSelect.h"

#include <gtest/gtest.h>

#include "fixtures/ArenaFixture.h"

using namespace prototypetest;
namespace paths = prototype::arena_paths;

namespace {
// Swaps the characters in a full arena and checks that four models, two character numbers and the
// name picture agree. Each side owns a model of both characters, and exactly one per side may be
// active, so this helper checks all four flags from one boolean. Zephonar is 0 and Grommek is 1.
void ExpectShown(Arena& a, bool playerZephonar)
{
    EXPECT_EQ(a.Object(paths::PLAYER_ZEPHONAR).activeSelf(), playerZephonar);
    EXPECT_EQ(a.Object(paths::COMPUTER_GROMMEK).activeSelf(), playerZephonar);
    EXPECT_EQ(a.Object(paths::PLAYER_GROMMEK).activeSelf(), !playerZephonar);
    EXPECT_EQ(a.Object(paths::COMPUTER_ZEPHONAR).activeSelf(), !playerZephonar);
}
} // namespace

TEST(PlayerCharSelect, ArrowSwapsTheSidesAndTwiceSwapsThemBack)
{
    Arena a;
    EXPECT_EQ(a.chars->playerChar, 0);
    EXPECT_EQ(a.chars->computerChar, 1);
    ExpectShown(a, true);

    a.Tap(paths::ARROW_BUTTON);
    EXPECT_EQ(a.chars->playerChar, 1);
    EXPECT_EQ(a.chars->computerChar, 0);
    ExpectShown(a, false);
    EXPECT_EQ(a.chars->imageCharName->sprite->name, "prototype/charname_grommek");

    a.Tap(paths::ARROW_BUTTON);
    EXPECT_EQ(a.chars->playerChar, 0);
    EXPECT_EQ(a.chars->computerChar, 1);
    ExpectShown(a, true);
    EXPECT_EQ(a.chars->imageCharName->sprite->name, "prototype/charname_zephonar");
}

// Arrow changes the models and the name picture but not the portraits, which keep what each side's
// start gave them.
TEST(PlayerCharSelect, ArrowLeavesThePortraitsAsTheSidesSetThemAtStart)
{
    Arena a;
    a.chars->Arrow();
    EXPECT_EQ(a.player->portraitImage->sprite->name, "prototype/portrait_zephonar");
    EXPECT_EQ(a.opponent->portraitImage->sprite->name, "prototype/portrait_grommek");
}

TEST(PlayerCharSelect, AShortNameListLeavesTheNamePictureAsItWas)
{
    Arena a;
    const engine::Sprite* before = a.chars->imageCharName->sprite;
    // One entry leaves only position 0, while the swap moves the player to character 1. The swap
    // must still happen, with the picture untouched.
    a.chars->charSpirteNameList.resize(1);
    a.chars->Arrow();
    EXPECT_EQ(a.chars->playerChar, 1);
    EXPECT_EQ(a.chars->imageCharName->sprite, before);
}
