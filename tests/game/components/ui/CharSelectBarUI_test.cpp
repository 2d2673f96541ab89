/*
 * Drives a horizontal strip of character and shop buttons through setup, dragging, stepping,
 * tapping and rebuilding, with a new scene for each case. The scene fills the roster and the
 * catalog, builds the bar and records two channels: what the bar selected and which button was
 * tapped. Setup makes the buttons and selects one, which starts a snap that slides it to the
 * centre. Tests usually let that snap settle before going on, because steps and strip movements
 * are ignored while it runs. The content's x shows the centred button: index i rests at -220 * i.
 */
#include "game/components/ui/CharSelectBarUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UiInput.h"
#include "fixtures/MenuWorld.h"
#include "game/components/ui/MenuComponentBuilders.h"

using namespace game;
using namespace menu_test;

namespace {

// Visible width 1000, buttons 200 wide, spacing 20: padding 400, one button every 220.
constexpr float kStep = 220.0f;

struct CarouselScene : MenuWorld {
    CharSelectBarUI* bar = nullptr;
    // Both recorders are members, so they exist before the constructor body builds the bar and its
    // buttons.
    StringRecorder<CharSelectBarUI> selected{CharSelectBarUI::CharSelect_Event};
    StringRecorder<CharButtonUI> tapped{CharButtonUI::Select_Event};

    // Entries of the catalog's types get buttons; `sold` lists those types.
    CarouselScene(const std::vector<std::pair<std::string, ItemType>>& entries, const std::vector<ItemType>& sold)
    {
        // Every entry joins the roster, sold or not; the catalog filled below decides which of
        // them get a button.
        for (const auto& [id, type] : entries) AddEntry(id, type);
        // One item is enough for a type to count as sold. The type's number keeps the item names
        // distinct.
        for (ItemType type : sold) Sell(type, "ITEM_OF_TYPE_" + std::to_string(static_cast<int>(type)));
        // These sizes are the source of kStep: 200 + 20 = 220, with a padding of (1000 - 200) / 2
        // = 400. Change them together.
        bar = &BuildCharSelectBar(*canvas, {1000.0f, 240.0f}, {200.0f, 200.0f}, 20.0f);
        Frames(1); // the bar starts and listens to its buttons
    }

    std::vector<std::string> Buttons() const
    {
        std::vector<std::string> names;
        for (const CharButtonUI* b : bar->charButtonList) names.push_back(b->gameObject().name());
        return names;
    }
    float ContentX() const { return bar->objContainer->transform().localPosition().x; }
    // Moves the strip without a drag. The bar learns of it when the scroll view next updates, so
    // callers run a frame afterwards.
    void SetContentX(float x)
    {
        engine::Transform& t = bar->objContainer->transform();
        t.SetLocalPosition({x, t.localPosition().y, 0.0f});
    }
    // Long enough for a snap to finish and the scroll view to report its last move.
    void Settle() { Seconds(0.6); }
};

const std::vector<std::pair<std::string, ItemType>> kMixedRoster{
    {"A", ItemType::CHARACTER}, {"COIN", ItemType::COIN}, {"B", ItemType::CHARACTER}};

// With everything sold the indices are BUNDLE 0, A 1, B 2, COIN 3, GEM 4 and C 5; the tests below
// count on them. A shop tile stands first so that index 0 and the first character differ.
const std::vector<std::pair<std::string, ItemType>> kLongRoster{{"BUNDLE", ItemType::BUNDLE},
    {"A", ItemType::CHARACTER}, {"B", ItemType::CHARACTER}, {"COIN", ItemType::COIN}, {"GEM", ItemType::GEM},
    {"C", ItemType::CHARACTER}};

const std::vector<ItemType> kEverything{ItemType::CHARACTER, ItemType::BUNDLE, ItemType::COIN, ItemType::GEM};

} // namespace

TEST(CharSelectBarUI, ShowsTheEntriesWhoseTypeTheCatalogSellsInRosterOrder)
{
    CarouselScene withCoins(kMixedRoster, {ItemType::CHARACTER, ItemType::COIN});
    withCoins.bar->Setup();
    EXPECT_EQ(withCoins.Buttons(), (std::vector<std::string>{"A", "COIN", "B"}));
    EXPECT_EQ(withCoins.bar->currentCharIndex, 0);
    // Setup announces its selection before it returns; no frame has run since.
    EXPECT_EQ(withCoins.selected.raised, (std::vector<std::string>{"A"}));
    withCoins.Settle();
    EXPECT_FLOAT_EQ(withCoins.ContentX(), 0.0f);
}

TEST(CharSelectBarUI, ShopTileWithoutCatalogItemsGetsNoButton)
{
    CarouselScene noCoins(kMixedRoster, {ItemType::CHARACTER});
    noCoins.bar->Setup();
    EXPECT_EQ(noCoins.Buttons(), (std::vector<std::string>{"A", "B"}));
    // B is third in the roster but has index 1: indices count the buttons made, not the roster
    // entries.
    EXPECT_EQ(noCoins.bar->GetCharcterIndex("B"), 1);
}

TEST(CharSelectBarUI, LaysOutPaddingAndSpacingFromTheVisibleWidthAndTheTemplate)
{
    CarouselScene scene(kMixedRoster, kEverything);
    scene.bar->container->SetWidth(1001.0f); // half a unit of padding is dropped, not rounded up
    scene.bar->Setup();
    const auto* layout = scene.bar->objContainer->gameObject().GetComponent<engine::ui::HorizontalLayoutGroup>();
    // (1001 - 200) / 2 = 400.5, stored as the whole number 400.
    EXPECT_EQ(layout->padding.left, 400);
    EXPECT_EQ(layout->padding.right, 400);
    EXPECT_FLOAT_EQ(scene.bar->buttonContainerGap, 20.0f);
    EXPECT_FLOAT_EQ(scene.bar->buttonSize.x, 200.0f);
    EXPECT_FLOAT_EQ(scene.bar->buttonSize.y, 200.0f);
}

TEST(CharSelectBarUI, FirstSetupSelectsTheFirstCharacterNotAShopTileBeforeIt)
{
    CarouselScene scene(kLongRoster, kEverything);
    scene.bar->Setup();
    EXPECT_EQ(scene.bar->currentCharIndex, 1);
    EXPECT_EQ(scene.selected.raised, (std::vector<std::string>{"A"}));
    // Setup has started a snap toward A at -220, and the flag stays set until the strip arrives.
    EXPECT_TRUE(scene.bar->forceMoving);
    scene.Settle();
    EXPECT_FLOAT_EQ(scene.ContentX(), -kStep);
    EXPECT_FALSE(scene.bar->forceMoving);
    EXPECT_EQ(scene.selected.raised.size(), 1u); // the snap's own moves select nothing new
}

TEST(CharSelectBarUI, WithoutCharacterButtonsTheFirstCharacterNamesTheButtonBeforeIt)
{
    // Characters are not sold: BUNDLE is the button created last before A's place.
    CarouselScene scene(kLongRoster, {ItemType::BUNDLE, ItemType::COIN, ItemType::GEM});
    scene.bar->Setup();
    EXPECT_EQ(scene.Buttons(), (std::vector<std::string>{"BUNDLE", "COIN", "GEM"}));
    // When the roster reaches A, one button exists, so the last one made has index 1 - 1 = 0.
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    EXPECT_EQ(scene.selected.raised, (std::vector<std::string>{"BUNDLE"}));
}

TEST(CharSelectBarUI, ALaterSetupSelectsTheSamePositionAgain)
{
    CarouselScene scene(kLongRoster, kEverything);
    scene.bar->Setup();
    scene.Settle();
    scene.bar->CharacterSelectMoveByIndex(+1);
    scene.Settle();
    ASSERT_EQ(scene.bar->currentCharIndex, 2);

    scene.bar->Setup();
    EXPECT_EQ(scene.bar->currentCharIndex, 2);
    EXPECT_EQ(scene.selected.raised.back(), "B");
    scene.Frames(1); // the old buttons go at the end of the frame
    // As many children as listed buttons: the second Setup leaves no extra ones in the container.
    EXPECT_EQ(scene.bar->objContainer->gameObject().childCount(), 6u);
    EXPECT_EQ(scene.Buttons().size(), 6u);
}

TEST(CharSelectBarUI, SetupWithTheIndexPastTheShrunkStripSelectsNothing)
{
    CarouselScene scene(kLongRoster, kEverything);
    scene.bar->Setup();
    scene.Settle();
    scene.bar->CharacterSelectMoveByID("C");
    scene.Settle();
    ASSERT_EQ(scene.bar->currentCharIndex, 5);
    const std::size_t before = scene.selected.raised.size();

    // The roster still holds GEM, but its type is no longer sold. Five buttons remain, with
    // indices 0 to 4, and the current index 5 points past them.
    UserManager::Get().listCatalogItems.erase(ItemType::GEM); // the strip loses a tile
    scene.bar->Setup();
    EXPECT_EQ(scene.Buttons().size(), 5u);
    EXPECT_EQ(scene.selected.raised.size(), before);
}

TEST(CharSelectBarUI, DraggingPastTheMidpointSelectsTheNextButtonAndSnapsToIt)
{
    CarouselScene scene(kMixedRoster, kEverything);
    scene.bar->Setup();
    scene.Settle();
    engine::ui::UiInput input(scene.engine);

    ASSERT_TRUE(input.BeginDrag("Canvas/CharSelectBar"));
    // 0.49 of a step is 107.8 units, just short of the midpoint at 110, so the first button is
    // still the nearest.
    input.Drag({-0.49f * kStep, 0.0f});
    scene.Frames(1);
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    // Drags add up: 0.51 of a step is 112.2 units, past the midpoint. The selection changes during
    // the drag itself, with no frame in between.
    input.Drag({-0.02f * kStep, 0.0f});
    EXPECT_EQ(scene.bar->currentCharIndex, 1);
    EXPECT_EQ(scene.selected.raised, (std::vector<std::string>{"A", "COIN"}));
    input.EndDrag();

    scene.Settle();
    EXPECT_FLOAT_EQ(scene.ContentX(), -kStep);
    // The snap after the release passes positions of its own, which must not announce a selection.
    EXPECT_EQ(scene.selected.raised.size(), 2u);
}

// Halves round to the even index: 2.5 gives 2 and 3.5 gives 4. Rounding halves up would give 3 for
// the first, rounding them down 3 for the second, so the cases together rule out both.
TEST(CharSelectBarUI, AHalfwayPositionGoesToTheEvenButton)
{
    struct Case {
        float x;
        int index;
        const char* id;
    };
    const Case cases[] = {{-2.5f * kStep, 2, "B"}, {-3.5f * kStep, 4, "GEM"}, {-1.5f * kStep, 2, "B"}};
    for (const Case& c : cases) {
        CarouselScene scene(kLongRoster, kEverything);
        scene.bar->Setup();
        scene.Settle();
        scene.SetContentX(c.x);
        scene.Frames(1); // the scroll view reports the move in its next update
        EXPECT_EQ(scene.bar->currentCharIndex, c.index) << c.x;
        EXPECT_EQ(scene.selected.raised.back(), c.id) << c.x;
        scene.Settle();
        EXPECT_FLOAT_EQ(scene.ContentX(), -kStep * static_cast<float>(c.index));
    }
}

TEST(CharSelectBarUI, PositionPastTheLastButtonSelectsTheLastButton)
{
    CarouselScene scene(kMixedRoster, kEverything);
    scene.bar->Setup();
    scene.Settle();
    // 5000 / 220 is about 22.7, far past the last index 2, so the index has to be clamped to the
    // buttons there are.
    scene.SetContentX(-5000.0f);
    scene.Frames(1);
    EXPECT_EQ(scene.bar->currentCharIndex, 2);
    EXPECT_EQ(scene.selected.raised.back(), "B");
    scene.Seconds(2.0);
    // Half a unit of tolerance around -440: the strip has to come to rest at the last button, not
    // hit it exactly.
    EXPECT_NEAR(scene.ContentX(), -2.0f * kStep, 0.5f);
}

TEST(CharSelectBarUI, StepsBeyondEitherEndReselectTheEndButton)
{
    struct Case {
        const char* start;
        int step;
        int index;
        const char* id;
    };
    // The target is clamped to the strip: from B, 2 - 5 = -3 becomes 0, and from A, 0 - 1 = -1
    // becomes 0.
    const Case cases[] = {{"A", -1, 0, "A"}, {"B", +1, 2, "B"}, {"A", +1, 1, "COIN"}, {"B", -5, 0, "A"}};
    for (const Case& c : cases) {
        CarouselScene scene(kMixedRoster, kEverything);
        scene.bar->Setup();
        scene.bar->CharacterSelectMoveByID(c.start);
        scene.Settle();
        const std::size_t before = scene.selected.raised.size();
        scene.bar->CharacterSelectMoveByIndex(c.step);
        EXPECT_EQ(scene.bar->currentCharIndex, c.index) << c.start << " " << c.step;
        // One more announcement even where the index stays the same, so a step against the end
        // still selects its button again.
        ASSERT_EQ(scene.selected.raised.size(), before + 1) << c.start << " " << c.step;
        EXPECT_EQ(scene.selected.raised.back(), c.id);
        EXPECT_EQ(scene.tapped.raised.back(), c.id); // through the button's own channel
    }
}

TEST(CharSelectBarUI, NoStepWhileASnapIsRunning)
{
    CarouselScene scene(kMixedRoster, kEverything);
    scene.bar->Setup();
    scene.Frames(5);
    // Guards the premise: if the snap were over within five frames, the checks below would test
    // nothing.
    ASSERT_TRUE(scene.bar->forceMoving);
    scene.bar->CharacterSelectMoveByIndex(+1);
    // This is B's place. Outside a snap the next scroll report would select index 2.
    scene.SetContentX(-2.0f * kStep);
    scene.Frames(1);
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    EXPECT_EQ(scene.selected.raised, (std::vector<std::string>{"A"}));
}

TEST(CharSelectBarUI, SelectionByIdentifierCentresThatTileAndAnnouncesIt)
{
    CarouselScene scene(kLongRoster, kEverything);
    scene.bar->Setup();
    scene.Settle();
    scene.bar->CharacterSelectMoveByID("GEM");
    EXPECT_EQ(scene.bar->currentCharIndex, 4);
    EXPECT_EQ(scene.selected.raised.back(), "GEM");
    scene.Settle();
    EXPECT_FLOAT_EQ(scene.ContentX(), -4.0f * kStep);

    // An unknown identifier falls back to index 0, whatever stands there: here the shop tile, not
    // the first character.
    scene.bar->CharacterSelectMoveByID("NOT_ON_THE_STRIP");
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    EXPECT_EQ(scene.selected.raised.back(), "BUNDLE");
}

TEST(CharSelectBarUI, SelectionByIdentifierDuringASnapEndsOnThatTile)
{
    CarouselScene scene(kLongRoster, kEverything);
    scene.bar->Setup();
    scene.Settle();
    scene.bar->CharacterSelectMoveByIndex(+1); // a snap to B starts
    scene.Frames(25);
    // A second one starts near the first's end; when the first ends, the strip is only a little
    // way toward C, over other buttons.
    scene.bar->CharacterSelectMoveByID("C");
    scene.Seconds(1.5);
    EXPECT_EQ(scene.bar->currentCharIndex, 5);
    // No other name may appear: if the strip's position were read when the first snap ends, a
    // button lying between B and C would be announced.
    EXPECT_EQ(scene.selected.raised, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FLOAT_EQ(scene.ContentX(), -5.0f * kStep);
    EXPECT_FALSE(scene.bar->forceMoving);
}

TEST(CharSelectBarUI, TappingAButtonCentresItAndAnnouncesItsName)
{
    CarouselScene scene(kMixedRoster, kEverything);
    scene.bar->Setup();
    scene.Settle();
    engine::ui::UiInput input(scene.engine);
    ASSERT_TRUE(input.TapPath("Canvas/CharSelectBar/Viewport/Content/B"));
    // The tap travels through both channels: the button raises its own, the bar hears that,
    // selects the button and raises the selection.
    EXPECT_EQ(scene.tapped.raised, (std::vector<std::string>{"B"}));
    EXPECT_EQ(scene.selected.raised.back(), "B");
    EXPECT_EQ(scene.bar->currentCharIndex, 2);
    scene.Settle();
    EXPECT_FLOAT_EQ(scene.ContentX(), -2.0f * kStep);
}

TEST(CharSelectBarUI, AnEmptyStripSelectsAndAnnouncesNothing)
{
    CarouselScene scene(kMixedRoster, {});
    scene.bar->Setup();
    EXPECT_TRUE(scene.Buttons().empty());
    // With no buttons there is no index to clamp to, so each of the three ways to move must return
    // before it reaches into the list.
    scene.bar->CharacterSelectMoveByIndex(+1);
    scene.bar->CharacterSelectMove();
    scene.bar->CharacterSelectMoveByID("A");
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    EXPECT_TRUE(scene.selected.raised.empty());
}

TEST(CharSelectBarUI, TheTemplateIsNeverShownNorDestroyed)
{
    CarouselScene scene(kMixedRoster, kEverything);
    scene.bar->Setup();
    // The second Setup matters here, because a rebuild may destroy buttons and must not take the
    // template for one of them.
    scene.bar->Setup();
    scene.Frames(1);
    ASSERT_NE(scene.bar->charButtonUI, nullptr);
    EXPECT_FALSE(scene.bar->charButtonUI->gameObject().activeSelf());
    EXPECT_FALSE(scene.bar->charButtonUI->gameObject().destroyRequested());
}

TEST(CharSelectBarUI, ADestroyedBarStopsListeningToTheButtons)
{
    CarouselScene scene(kMixedRoster, kEverything);
    // The scene's own recorder listens to this channel too, so the test looks for a drop by one
    // instead of for zero.
    const std::size_t listening = CharButtonUI::Select_Event.SubscriberCount();
    engine::Object::Destroy(scene.bar->gameObject());
    // Destroy is a request that is carried out as the frame runs, so the count is read after it.
    scene.Frames(1);
    EXPECT_EQ(CharButtonUI::Select_Event.SubscriberCount(), listening - 1);
}

TEST(CharSelectBarUI, ARebuildKeepsItsButtonsAndMakesOrDestroysOnlyTheDifference)
{
    CarouselScene scene(kLongRoster, kEverything);
    scene.bar->Setup();
    scene.Frames(1);
    // Keeps the buttons' addresses, to tell kept objects from ones made anew under the same name.
    const std::vector<CharButtonUI*> first = scene.bar->charButtonList;
    ASSERT_EQ(first.size(), 6u);

    UserManager::Get().listCatalogItems.erase(ItemType::GEM); // one tile fewer
    scene.bar->Setup();
    scene.Frames(1);
    // The first five objects stay and the last one goes, whatever they showed: the button that was
    // GEM at index 4 is now C.
    EXPECT_EQ(scene.bar->charButtonList, std::vector<CharButtonUI*>(first.begin(), first.begin() + 5));
    EXPECT_EQ(scene.Buttons(), (std::vector<std::string>{"BUNDLE", "A", "B", "COIN", "C"}));
    EXPECT_EQ(scene.bar->objContainer->gameObject().childCount(), 5u);

    scene.Sell(ItemType::GEM, "GEM_AGAIN"); // and back
    scene.bar->Setup();
    scene.Frames(1);
    ASSERT_EQ(scene.bar->charButtonList.size(), 6u);
    // The sixth button is made anew and left out of the comparison; its address says nothing,
    // since freed memory may be used again.
    EXPECT_EQ(std::vector<CharButtonUI*>(scene.bar->charButtonList.begin(), scene.bar->charButtonList.begin() + 5),
              std::vector<CharButtonUI*>(first.begin(), first.begin() + 5));
    EXPECT_EQ(scene.Buttons(), (std::vector<std::string>{"BUNDLE", "A", "B", "COIN", "GEM", "C"}));
    EXPECT_EQ(scene.bar->objContainer->gameObject().childCount(), 6u);
}
