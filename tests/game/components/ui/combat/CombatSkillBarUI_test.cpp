// The move bar: icons, the selected move's button locked, and one announcement per tap.
#include "game/components/ui/combat/CombatSkillBarUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInput.h"

namespace {

using game::CombatSkillBarUI;
using game::CommonData::SkillType;

// A bar with three wired buttons. Declaration order matters: the input and the bar object need the
// engine, and the component needs the bar object.
struct BarScene {
    engine::Engine engine{{}, {}};
    engine::ui::UiInput input{engine};
    engine::GameObject& bar = engine.CreateObject("SkillBar");
    CombatSkillBarUI& ui = bar.AddComponent<CombatSkillBarUI>();

    BarScene()
    {
        // The fields named Image hold Button pointers. The picture itself is an Image component on
        // the same object, reached through GetComponent.
        ui.meleeImage = &MakeButton("MeleeButton", &CombatSkillBarUI::SelectMelee_Click);
        ui.rangedImage = &MakeButton("RangedButton", &CombatSkillBarUI::SelectRanged_Click);
        ui.specialImage = &MakeButton("SpecialButton", &CombatSkillBarUI::SelectSpecial_Click);
    }
    // Takes the handler as a member function pointer and binds it to the bar's component, so a tap
    // on the button runs the same code as a direct call.
    engine::ui::Button& MakeButton(const char* name, void (CombatSkillBarUI::*click)())
    {
        engine::GameObject& o = engine.CreateObject(name, &bar);
        o.AddComponent<engine::ui::Image>();
        auto& button = o.AddComponent<engine::ui::Button>();
        button.onClick.AddListener(ui, click);
        return button;
    }
    // Always in the sequence melee, ranged, special; false marks the locked button.
    std::vector<bool> Interactable() const
    {
        return {ui.meleeImage->interactable, ui.rangedImage->interactable, ui.specialImage->interactable};
    }
};

// Every SelectMove_Event raise.
struct MoveRecorder {
    std::vector<SkillType> moves;
    // SelectMove_Event is static and outlives the recorder, so each subscription is paired with an
    // unsubscribe in the destructor.
    MoveRecorder() { CombatSkillBarUI::SelectMove_Event.Subscribe<&MoveRecorder::CombatSkillBarUI_SelectMove_Event>(this); }
    ~MoveRecorder() { CombatSkillBarUI::SelectMove_Event.Unsubscribe<&MoveRecorder::CombatSkillBarUI_SelectMove_Event>(this); }
    MoveRecorder(const MoveRecorder&) = delete;
    MoveRecorder& operator=(const MoveRecorder&) = delete;
    // The chosen move is the first item of the payload.
    void CombatSkillBarUI_SelectMove_Event(const game::Payload* p) { moves.push_back(game::PayloadAt<SkillType>(p, 0)); }
};

TEST(CombatSkillBarUI, SetupPutsTheIconsOnAndSelectsMelee)
{
    BarScene s;
    const engine::Sprite melee{"m", ""}, ranged{"r", ""}, special{"s", ""};
    s.ui.Setup(&melee, &ranged, &special);
    EXPECT_EQ(s.ui.meleeImage->GetComponent<engine::ui::Image>()->sprite, &melee);
    EXPECT_EQ(s.ui.rangedImage->GetComponent<engine::ui::Image>()->sprite, &ranged);
    EXPECT_EQ(s.ui.specialImage->GetComponent<engine::ui::Image>()->sprite, &special);
    // Melee is locked straight after Setup, with no tap needed.
    EXPECT_EQ(s.Interactable(), (std::vector<bool>{false, true, true}));
}

TEST(CombatSkillBarUI, OnlyTheSelectedMoveCanNotBeTapped)
{
    struct Case {
        const char* path;
        SkillType move;
        std::vector<bool> interactable;
    };
    // The sequence matters: Setup leaves melee selected, so a melee tap in first place would be
    // refused. Each case selects a move other than the one before it, and melee comes last.
    const Case cases[] = {
        {"SkillBar/SpecialButton", SkillType::SPECIAL, {true, true, false}},
        {"SkillBar/RangedButton", SkillType::RANGED, {true, false, true}},
        {"SkillBar/MeleeButton", SkillType::MELEE, {false, true, true}},
    };
    BarScene s;
    // Null icons are enough here, since only selection is tested.
    s.ui.Setup(nullptr, nullptr, nullptr);
    MoveRecorder recorder;
    for (const Case& c : cases) {
        // Emptied per case, so the expected list holds just the move of this tap.
        recorder.moves.clear();
        ASSERT_TRUE(s.input.TapPath(c.path)) << c.path;
        EXPECT_EQ(s.Interactable(), c.interactable) << c.path;
        EXPECT_EQ(recorder.moves, (std::vector<SkillType>{c.move})) << c.path;
        // A second tap on the now selected move is not taken and announces nothing.
        EXPECT_FALSE(s.input.TapPath(c.path)) << c.path;
        // Still 1 from the first tap: the locked button kept the second from reaching the handler.
        EXPECT_EQ(recorder.moves.size(), 1u) << c.path;
    }
}

TEST(CombatSkillBarUI, TapWithNobodyListeningStillSelects)
{
    BarScene s;
    // The event is shared by the whole process, so a subscriber left behind by another test would
    // defeat the purpose of this one.
    ASSERT_FALSE(CombatSkillBarUI::SelectMove_Event.HasSubscribers());
    // Calls the handler without a prior Setup: the lock moves to ranged even though no move was
    // selected before.
    s.ui.SelectRanged_Click();
    EXPECT_EQ(s.Interactable(), (std::vector<bool>{true, false, true}));
}

} // namespace
