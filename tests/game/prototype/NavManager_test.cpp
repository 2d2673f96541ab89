// The panel pager: wrap-around at both ends, with a step counter that never wraps.
#include "prototype/NavManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "prototype/scenes/PrototypeBuildProfile.h"
#include "prototype/scenes/PrototypeTitleScene.h"
#include "engine/ui/Button.h"

using engine::GameObject;
using prototype::NavManager;

namespace {
// Exercises the pager on small panel lists, on an empty list and on the real title scene. The
// pager keeps two things in step: an index that counts steps freely, below zero too, and a current
// panel found by wrapping that index into the list. Each test lets one frame pass so that the
// pager starts, then calls NextPanel, PrevPanel or SetActivePanel and compares the index, the
// current panel and the panels' active flags.
constexpr float kStep = 1.0f / 60.0f;

// Counts how often its object is shown.
class ShowCounter final : public engine::ComponentBase<ShowCounter> {
public:
    int shown = 0;

protected:
    void OnEnable() override { ++shown; }
};

// The log is declared before the engine and so is destroyed after it; the destructor also takes
// the sink out while both still exist.
struct Pager {
    engine::MemoryLogSink log;
    engine::Engine engine{{}, {}};
    engine::HeadlessDriver driver{engine, kStep};
    NavManager* nav = nullptr;
    std::vector<GameObject*> panels;

    explicit Pager(int count, GameObject* preset = nullptr)
    {
        engine.log().AddSink(log);
        GameObject& root = GameObject::Create("Pager");
        for (int i = 0; i < count; ++i) {
            GameObject& panel = GameObject::Create("Panel" + std::to_string(i), &root);
            panel.AddComponent<ShowCounter>();
            panel.SetActive(i == 0);
            panels.push_back(&panel);
        }
        nav = &root.AddComponent<NavManager>();
        // The list and the preset must be in place before the first frame, because the pager acts
        // on them when it starts.
        nav->panels = panels;
        nav->currentPanel = preset;
        driver.StepFrames(1);
    }
    ~Pager() { engine.log().RemoveSink(log); }

    // Returns the position of the one active panel, -1 if none is active and -2 if several are, so
    // a panel left showing cannot pass for a correct step.
    int Shown() const
    {
        int shown = -1;
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (panels[i]->activeSelf()) {
                if (shown != -1) return -2; // more than one
                shown = static_cast<int>(i);
            }
        return shown;
    }
};
} // namespace

TEST(NavManager, StepsWrapAroundWhileTheCounterKeepsCounting)
{
    struct Case {
        std::string steps; // N forward, P back
        int panel;
        int index;
    };
    // Wrapping must work for negative counts too. With three panels, "PPPP" gives index -4, and -4
    // + 6 = 2, the last panel; a plain C++ remainder would give -1. "NNNNNNNP" gives 7 - 1 = 6,
    // which is panel 0.
    const Case cases[] = {
        {"", 0, 0}, {"N", 1, 1}, {"NN", 2, 2}, {"NNN", 0, 3}, {"NNNN", 1, 4},
        {"P", 2, -1}, {"PN", 0, 0}, {"PP", 1, -2}, {"PPP", 0, -3}, {"PPPP", 2, -4}, {"NNNNNNNP", 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Pager p(3);
        for (char step : c.steps) step == 'N' ? p.nav->NextPanel() : p.nav->PrevPanel();
        EXPECT_EQ(p.Shown(), c.panel);
        EXPECT_EQ(p.nav->index, c.index);
        EXPECT_EQ(p.nav->currentPanel, p.panels[static_cast<std::size_t>(c.panel)]);
    }
}

TEST(NavManager, OnePanelIsHiddenAndShownAgainOnEveryStep)
{
    Pager p(1);
    // The count is taken after start-up because the panel may already have been enabled by then;
    // only the three steps that follow are measured.
    const int shownAtStart = p.panels[0]->GetComponent<ShowCounter>()->shown;
    p.nav->NextPanel();
    p.nav->PrevPanel();
    p.nav->PrevPanel();
    EXPECT_TRUE(p.panels[0]->activeSelf());
    EXPECT_EQ(p.panels[0]->GetComponent<ShowCounter>()->shown, shownAtStart + 3);
    EXPECT_EQ(p.nav->index, -1);
}

// The splash object is not in the list, so only its place in currentPanel can cause it to be
// hidden. Starting then shows panel 0 and leaves index at 0.
TEST(NavManager, APanelSetUpAsCurrentIsHiddenWhenThePagerStarts)
{
    engine::Engine engine{{}, {}};
    GameObject& splash = GameObject::Create("Splash");
    GameObject& first = GameObject::Create("First");
    GameObject& second = GameObject::Create("Second");
    second.SetActive(false);
    auto& nav = GameObject::Create("Pager").AddComponent<NavManager>();
    nav.panels = {&first, &second};
    nav.currentPanel = &splash;
    engine.Step(kStep);
    EXPECT_FALSE(splash.activeSelf());
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    EXPECT_EQ(nav.index, 0);
}

TEST(NavManager, AnEmptyListCountsStepsButShowsAndHidesNothing)
{
    engine::Engine engine{{}, {}};
    engine::MemoryLogSink log;
    engine.log().AddSink(log);
    GameObject& shown = GameObject::Create("Shown");
    auto& nav = GameObject::Create("Pager").AddComponent<NavManager>();
    nav.currentPanel = &shown;
    engine.Step(kStep);
    nav.NextPanel();
    nav.PrevPanel();
    nav.PrevPanel();
    nav.SetActivePanel(0);
    // One step forward and two back make 1 - 2 = -1. The count moves even with no panel to show,
    // while currentPanel keeps the object it was given.
    EXPECT_EQ(nav.index, -1);
    EXPECT_EQ(nav.currentPanel, &shown);
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_TRUE(log.Contains("has no panels"));
    // The sink is declared after the engine here and is destroyed first, so it must be removed
    // before the test ends.
    engine.log().RemoveSink(log);
}

// 3 is one past the last panel and -1 is one before the first. SetActivePanel ignores both instead
// of wrapping them as the step methods do.
TEST(NavManager, APositionOutsideTheListChangesNothing)
{
    Pager p(3);
    p.nav->SetActivePanel(3);
    p.nav->SetActivePanel(-1);
    EXPECT_EQ(p.Shown(), 0);
    EXPECT_EQ(p.nav->currentPanel, p.panels[0]);
}

TEST(NavManager, TheTitleScreensPagerShowsOneOfItsPanelsAtATime)
{
    engine::Engine engine{{}, prototype::MakePrototypeBuildProfile()};
    engine.Boot();
    engine.Step(kStep);
    auto& nav = *engine.Find(prototype::title_paths::PAGER)->GetComponent<NavManager>();
    auto& next = *engine.Find(prototype::title_paths::NEXT_BUTTON)->GetComponent<engine::ui::Button>();
    auto& prev = *engine.Find(prototype::title_paths::PREV_BUTTON)->GetComponent<engine::ui::Button>();
    ASSERT_GE(nav.panels.size(), 3u);
    const auto shownCount = [&] {
        int shown = 0;
        for (GameObject* panel : nav.panels) shown += panel->activeSelf() ? 1 : 0;
        return shown;
    };
    EXPECT_EQ(shownCount(), 1);
    prev.Click();
    EXPECT_EQ(nav.currentPanel, nav.panels.back());
    EXPECT_EQ(shownCount(), 1);
    // The click back left index at -1, so size + 1 clicks forward end at index size, which wraps
    // to panel 0. With three panels that is -1 + 4 = 3.
    for (std::size_t i = 0; i < nav.panels.size() + 1; ++i) next.Click();
    EXPECT_EQ(nav.currentPanel, nav.panels[0]);
    EXPECT_EQ(nav.index, static_cast<int>(nav.panels.size()));
    EXPECT_EQ(shownCount(), 1);
}
