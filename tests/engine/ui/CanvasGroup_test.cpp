/*
 * Checks that the alpha of nested groups multiplies into a graphic's drawn colour.
 */
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "fixtures/UiScene.h"

using namespace uitest;
using engine::ui::CanvasGroup;

TEST(CanvasGroup, AlphaMultipliesDownTheTree)
{
    engine::Engine e({}, {});
    GameObject& canvas = MakeCanvas();
    GameObject& panel = MakeRect("Panel", &canvas, {500, 500});
    GameObject& card = MakeRect("Card", &panel, {100, 100});
    canvas.AddComponent<CanvasGroup>().alpha = 0.5f;
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& off = card.AddComponent<CanvasGroup>();
    off.alpha = 0.0f;
    off.SetEnabled(false); // a disabled group has no say
    auto& image = card.AddComponent<engine::ui::Image>();
    image.color = {1, 1, 1, 0.8f};

    // 0.5 from the canvas times 0.5 from the panel; counting the card's disabled group would make
    // it 0.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(card), 0.25f);
    // The image's own 0.8 times 0.25. The stored colour must stay 0.8, or repeated reads would
    // fade it further.
    EXPECT_FLOAT_EQ(image.EffectiveColor().a, 0.2f);
    EXPECT_FLOAT_EQ(image.color.a, 0.8f);
}
