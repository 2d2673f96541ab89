/*
 * Checks that the probe's answers about a button agree with what a real tap does. Each case builds
 * a new Panel, puts it into one state, and compares Shown, Usable and DescribeUsability with the
 * expected values. UiInput then taps the same path, so that the probe and the input code cannot
 * drift apart unnoticed.
 */
#include "autoplay/UiProbe.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiInput.h"

namespace {

// A panel holding one button, set into a state by each case.
struct Panel {
    // Members are initialised in the order they are declared, so the engine has to come first and
    // each parent before its child.
    engine::Engine engine{{}, {}};
    engine::GameObject& canvas = engine.CreateObject("Canvas");
    engine::GameObject& panel = engine.CreateObject("Panel", &canvas);
    engine::GameObject& object = engine.CreateObject("Button", &panel);
    engine::ui::Button& button = object.AddComponent<engine::ui::Button>();
};

struct ProbeCase {
    const char* name;
    // Changes the new panel into the state under test, before the probe looks at it.
    std::function<void(Panel&)> arrange;
    // Kept apart from usable: a disabled or blocked button is still shown, while a hidden one is
    // neither.
    bool shown;
    bool usable;
    const char* why;
};

// Usable must mean exactly that a tap lands, whatever keeps the button from it.
TEST(UiProbe, UsableIsWhatATapDecides)
{
    const ProbeCase cases[] = {
        {"usable", [](Panel&) {}, true, true, "it is usable"},
        {"own flag off", [](Panel& p) { p.button.interactable = false; }, true, false, "its button is not interactable"},
        {"component disabled", [](Panel& p) { p.button.SetEnabled(false); }, true, false, "its button is disabled"},
        {"canvas group blocks", [](Panel& p) { p.panel.AddComponent<engine::ui::CanvasGroup>().interactable = false; }, true,
            false, "a canvas group above it blocks interaction"},
        {"parent hidden", [](Panel& p) { p.panel.SetActive(false); }, false, false, "it is hidden because Canvas/Panel is hidden"},
        {"hidden itself", [](Panel& p) { p.object.SetActive(false); }, false, false, "it is hidden"},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        c.arrange(p);
        const std::string path = "Canvas/Panel/Button";
        EXPECT_EQ(autoplay::Shown(p.engine, path), c.shown);
        EXPECT_EQ(autoplay::Usable(p.engine, path), c.usable);
        EXPECT_EQ(autoplay::DescribeUsability(p.engine, path), c.why);
        engine::ui::UiInput input(p.engine);
        // The tap has to succeed exactly when usable is true, for the same path and state.
        EXPECT_EQ(input.TapPath(path), c.usable);
    }
}

TEST(UiProbe, AMissingObjectIsNeitherShownNorUsableAndSaysSo)
{
    Panel p;
    EXPECT_FALSE(autoplay::Shown(p.engine, "Canvas/Nowhere"));
    EXPECT_FALSE(autoplay::Usable(p.engine, "Canvas/Nowhere"));
    // A missing object gives an empty text here, so the text alone does not tell it from an empty
    // label.
    EXPECT_EQ(autoplay::Text(p.engine, "Canvas/Nowhere"), "");
    EXPECT_EQ(autoplay::DescribeUsability(p.engine, "Canvas/Nowhere"), "there is no object at Canvas/Nowhere");
    // The panel exists but has no button, and the reason differs from that for a missing object.
    EXPECT_EQ(autoplay::DescribeUsability(p.engine, "Canvas/Panel"), "the object has no button");
}

} // namespace
