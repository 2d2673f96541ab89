// One look across the game's scenes: every text is set in a size of the type scale, every
// button with a caption has the game's button face, and a currency amount reads in its
// currency's colour.
#include "game/scenes/TypeScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/fixtures/CombatSceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/common/CommonData.h"
#include "game/scenes/menu/MainMenuScenePaths.h"
#include "game/scenes/photo/PhotoScene.h"
#include "../views/menu/fixtures/MenuScene.h"

namespace {

namespace paths = game::menu_paths;
namespace type_scale = game::type_scale;
using menu_test::MenuScene;

// Walks a scene's canvas and checks that its texts and captioned buttons share one look. Collect
// gathers labels and buttons from the object tree, ExpectTheGamesLook holds them against the type
// scale and the button sprites, and PathOf names the offender in a failure message by joining the
// names from the root down. The scene tests differ in how they reach a canvas: the menu and photo
// scene through one running engine, the match through the combat fixture. Two further tests check
// the caption steps by button height and the colours of currency amounts.
std::string PathOf(const engine::GameObject& object)
{
    return object.parent() ? PathOf(*object.parent()) + "/" + object.name() : object.name();
}

// A layer over the whole screen that closes on a tap anywhere: no button to look at.
bool CoversTheScreen(const engine::GameObject& object)
{
    const auto* rect = object.GetComponent<engine::ui::RectTransform>();
    // Only the anchors decide: they must span the parent from corner to corner exactly. An object
    // without a rect, or with one that is not anchored, does not count as covering.
    return rect && rect->anchored() && rect->anchorMin() == engine::Vector2{0.0f, 0.0f} &&
        rect->anchorMax() == engine::Vector2{1.0f, 1.0f};
}

// Every text and every captioned button below root, shown or hidden.
void Collect(const engine::GameObject& root, std::vector<const engine::ui::Label*>& labels,
    std::vector<const engine::GameObject*>& captionedButtons)
{
    // A button's caption is collected here as well, when the recursion reaches its Text child, so
    // captions are held to the type scale like other labels.
    if (const auto* label = root.GetComponent<engine::ui::Label>()) labels.push_back(label);
    // A button without a labelled Text child, such as one with only an icon, is passed over and
    // needs no button face.
    if (root.GetComponent<engine::ui::Button>() && root.Find("Text") && root.Find("Text")->GetComponent<engine::ui::Label>() &&
        !CoversTheScreen(root))
        captionedButtons.push_back(&root);
    for (const auto& child : root.children()) Collect(*child, labels, captionedButtons);
}

void ExpectTheGamesLook(const engine::GameObject& canvas)
{
    std::vector<const engine::ui::Label*> labels;
    std::vector<const engine::GameObject*> buttons;
    Collect(canvas, labels, buttons);
    // Without these two checks an empty canvas would pass, as both loops below would have nothing
    // to look at.
    ASSERT_FALSE(labels.empty());
    ASSERT_FALSE(buttons.empty());
    for (const engine::ui::Label* label : labels) {
        // The size must equal a step exactly; one that lies between two steps fails.
        const bool onTheScale = std::ranges::find(type_scale::STEPS, label->fontSize) != type_scale::STEPS.end();
        EXPECT_TRUE(onTheScale) << PathOf(label->gameObject()) << " is set in " << label->fontSize;
    }
    for (const engine::GameObject* button : buttons) {
        const auto* face = button->GetComponent<engine::ui::Image>();
        // The checks on face and sprite stop the helper before a null pointer is read. They end
        // only this function, so the calling test goes on, but the buttons after the faulty one
        // are not looked at.
        ASSERT_NE(face, nullptr) << PathOf(*button);
        ASSERT_NE(face->sprite, nullptr) << PathOf(*button) << " has no face";
        // Only the start of the name is compared, which lets the buttons use different sprites of
        // the same family.
        EXPECT_TRUE(face->sprite->name.starts_with("ui/button")) << PathOf(*button) << " has " << face->sprite->name;
    }
}

TEST(UiStyle, CaptionsTakeTheLargestStepTheirButtonHolds)
{
    struct Case {
        float height;
        float caption;
    };
    // The heights fall through the scale one step at a time. The last two, 70 and 20, share the
    // smallest step: a very low button still gets SMALL and nothing below it.
    const Case cases[] = {{300.0f, type_scale::DISPLAY}, {200.0f, type_scale::TITLE}, {150.0f, type_scale::HEADLINE},
        {110.0f, type_scale::BODY}, {90.0f, type_scale::DETAIL}, {70.0f, type_scale::SMALL}, {20.0f, type_scale::SMALL}};
    for (const Case& c : cases) EXPECT_EQ(type_scale::CaptionFor(c.height), c.caption) << c.height;
}

TEST(UiStyle, TheMenuAndThePhotoSceneHaveOneTypeScaleAndOneButtonFace)
{
    MenuScene menu(engine::RuntimePlatform::Android, true);
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    menu.driver.RunFor(1.0);
    ExpectTheGamesLook(*menu.Find("Canvas"));

    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_PHOTO));
    // The tap only starts the change of scene, so frames are run before the active scene's name is
    // checked.
    menu.driver.StepFrames(2);
    ASSERT_EQ(menu.engine.activeSceneName(), "PhotoScene");
    ExpectTheGamesLook(*menu.Find(game::photo_names::CANVAS));
}

TEST(UiStyle, TheMatchHasOneTypeScaleAndOneButtonFace)
{
    combat_scene_test::CombatSceneFixture match;
    match.Load("ZEPHONAR", combat_scene_test::CombatType::INDOOR);
    ExpectTheGamesLook(match.At("Canvas"));
}

TEST(UiStyle, ARewardedMatchKeepsTheMatchsTypeScaleAndButtonFace)
{
    combat_scene_test::CombatSceneFixture match;
    // Set before Load, so the match scene is loaded with the flag already on.
    game::UserManager::Get().rewardedMatch = true;
    match.Load("ZEPHONAR", combat_scene_test::CombatType::INDOOR);
    // The notice shows that the rewarded form of the scene is the one loaded; without it the look
    // check could pass on an ordinary match.
    ASSERT_NE(match.engine.Find(game::combat_scene::INTERRUPTED_NOTICE), nullptr);
    ExpectTheGamesLook(match.At("Canvas"));
}

TEST(UiStyle, BalancesAndPricesReadInTheirCurrencysColour)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    menu.driver.RunFor(1.0);
    // The expected colours come from the game's own table, so a changed currency colour needs no
    // change here.
    const auto& colors = game::CommonData::CharacterSetup::itemColor();
    const engine::Color coin = colors.at(game::CommonData::BackendSetup::COIN);
    const engine::Color gem = colors.at(game::CommonData::BackendSetup::GEM);
    // The lambda returns a value, so it can't use an ASSERT. A missing object is recorded as a
    // failure and a default colour returned, which keeps the null pointer from being read and lets
    // the other paths be checked.
    const auto colorOf = [&](const std::string& path) {
        const engine::GameObject* object = menu.Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<engine::ui::Label>()->color : engine::Color{};
    };
    EXPECT_EQ(colorOf(std::string(paths::COIN_TEXT)), coin);
    EXPECT_EQ(colorOf(std::string(paths::GEM_TEXT)), gem);
    EXPECT_EQ(colorOf(std::string(paths::BUY_WITH_COIN) + "/Price"), coin);
    EXPECT_EQ(colorOf(std::string(paths::BUY_WITH_GEM) + "/Price"), gem);
}

} // namespace
