/*
 * Checks when a click reaches a button's listeners and what becomes of those listeners when the
 * button or their targets change. Each test builds a small canvas in its own engine, calls Click
 * directly without any screen position, and compares its return value with the counters the
 * listeners raise. Listeners come in two kinds that behave differently: plain functions, and a
 * component paired with a member function. The second kind can follow a copied object and be
 * dropped with a destroyed one.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "fixtures/UiScene.h"

using namespace uitest;
using engine::ui::Button;
using engine::ui::CanvasGroup;

namespace {

// Serves as the component kind of listener, so that each copy of an object carries a count of its
// own.
struct TapCounter final : engine::ComponentBase<TapCounter> {
    int taps = 0;
    void Tap() { ++taps; }
};

} // namespace

TEST(Button, ClickCallsTheListenersOfAUsableButton)
{
    engine::Engine e({}, {});
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton("Play", &canvas);
    int taps = 0;
    button.onClick.AddListener([&] { ++taps; });

    EXPECT_TRUE(button.Click());
    EXPECT_EQ(taps, 1);
}

TEST(Button, IgnoresTapsWhileItCanNotBeUsed)
{
    struct Case {
        const char* name;
        // Receives all three levels because a button can be locked from its own settings, from its
        // parent or from a group further up.
        std::function<void(GameObject& canvas, GameObject& panel, Button& button)> lock;
    };
    const Case cases[] = {
        {"not interactable", [](GameObject&, GameObject&, Button& b) { b.interactable = false; }},
        {"hidden", [](GameObject&, GameObject&, Button& b) { b.gameObject().SetActive(false); }},
        {"parent hidden", [](GameObject&, GameObject& p, Button&) { p.SetActive(false); }},
        {"component disabled", [](GameObject&, GameObject&, Button& b) { b.SetEnabled(false); }},
        {"panel group locked", [](GameObject&, GameObject& p, Button&) { p.AddComponent<CanvasGroup>().interactable = false; }},
        {"canvas group locked", [](GameObject& c, GameObject&, Button&) { c.AddComponent<CanvasGroup>().interactable = false; }},
    };
    for (const Case& c : cases) {
        // A fresh engine and tree for each case, so that no lock carries over into the next one.
        engine::Engine e({}, {});
        GameObject& canvas = MakeCanvas();
        GameObject& panel = MakeRect("Panel", &canvas, {500, 500});
        Button& button = MakeButton("Play", &panel);
        int taps = 0;
        button.onClick.AddListener([&] { ++taps; });
        // Applied after the listener was added, so the lock alone separates this setup from a
        // working button.
        c.lock(canvas, panel, button);

        EXPECT_FALSE(button.Click()) << c.name;
        EXPECT_EQ(taps, 0) << c.name;
    }
}

TEST(Button, AListenerMayChangeTheListenersWhileTheClickRuns)
{
    engine::Engine e({}, {});
    Button& button = MakeButton("Play", &MakeCanvas());
    int first = 0;
    int second = 0;
    button.onClick.AddListener([&] {
        ++first;
        // Removes the very listener that is running. The next line still uses what this lambda
        // captured, so the click has to keep it alive until it returns.
        button.onClick.RemoveAllListeners();
        button.onClick.AddListener([&] { ++second; });
    });

    button.Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0); // added during the click: from the next one on
    button.Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Button, ACopyClicksItsOwnPartsNotTheTemplates)
{
    engine::Engine e({}, {});
    // The template is held by the test and stays outside the scene; only its copy is placed under
    // a canvas.
    auto templ = GameObject::CreateDetached("CharButton");
    templ->AddComponent<engine::ui::RectTransform>(Vector2{200, 200});
    auto& counter = templ->AddComponent<TapCounter>();
    auto& icon = GameObject::Create("Icon", templ.get()).AddComponent<engine::ui::Image>();
    auto& button = templ->AddComponent<Button>();
    // Points at a child of the template. The copy's pointer has to lead to its own "Icon" instead,
    // or pressing the copy would act on the template's picture.
    button.targetGraphic = &icon;
    button.onClick.AddListener(counter, &TapCounter::Tap);
    int plainTaps = 0;
    button.onClick.AddListener([&] { ++plainTaps; }); // may point into the template: not copied

    GameObject& copy = e.Instantiate(*templ, &MakeCanvas());
    auto* copyButton = copy.GetComponent<Button>();
    ASSERT_NE(copyButton, nullptr);
    EXPECT_TRUE(copyButton->Click());

    // The component listener was redirected to the copy's own counter, so the template's count
    // stays at 0.
    EXPECT_EQ(copy.GetComponent<TapCounter>()->taps, 1);
    EXPECT_EQ(counter.taps, 0);
    EXPECT_EQ(plainTaps, 0);
    EXPECT_EQ(copyButton->targetGraphic, copy.Child(0).GetComponent<engine::ui::Image>());
}

TEST(Button, AListenerOnADestroyedComponentIsDropped)
{
    engine::Engine e({}, {});
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton("Play", &canvas);
    GameObject& listener = GameObject::Create("Listener");
    button.onClick.AddListener(listener.AddComponent<TapCounter>(), &TapCounter::Tap);
    e.Destroy(listener);
    // Lets a frame pass so that the destruction is carried out before the click.
    e.Step(1 / 60.f);

    // The result says that the button was usable, not that a listener ran.
    EXPECT_TRUE(button.Click()); // nothing left to call, and nothing freed is touched
}
