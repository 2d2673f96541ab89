/*
 * Runs small scripts against the demo scene and checks what they do to it and what a failed run
 * reports. The text goes through ParseScript, and RunScript then carries out the steps through a
 * ScriptHost, whose callbacks link the script to its surroundings: stepping frames, taking
 * screenshots, restarting, reading the clock and the sounds. ScriptedDemo wires up the common
 * case, and tests that need a special callback build a ScriptHost themselves. The scene and the
 * dialog live on between plays of one ScriptedDemo, so a later script sees what an earlier one
 * changed.
 */
#include "player/automation/ScriptRunner.h"

#include <sstream>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "fixtures/DemoHost.h"

namespace player {
namespace {

// A demo scene with the plumbing to play scripts on it. Each Play builds a new ScriptHost, but
// host and screenshots are kept, so scripts can follow one another on the same scene.
struct ScriptedDemo {
    testing::DemoHost host;
    std::vector<std::string> screenshots;

    ScriptResult Play(const char* text)
    {
        const ParsedScript parsed = ParseScript(text);
        // The message is evaluated only when the check fails, so the error is dereferenced only
        // when there is one.
        EXPECT_FALSE(parsed.error) << *parsed.error;
        // Callbacks set neither here nor just below stay empty. A step that needs one of them,
        // such as restart or expect_sound, then fails with a message.
        ScriptHost sh{host.engine, {}, {}, &host.dialog};
        sh.stepFrame = [this] {
            host.Step();
            return true;
        };
        sh.screenshot = [this](const std::string& name) -> std::optional<std::string> {
            screenshots.push_back(name);
            // Returning no value counts as success, so the screenshot step passes.
            return std::nullopt;
        };
        return RunScript(parsed.steps, sh);
    }
};

TEST(ScriptRunner, PlaysTapsWaitsAndChecks)
{
    ScriptedDemo run;
    const ScriptResult r = run.Play(
        "expect_text Canvas/Status Ready\n"
        "tap Canvas/FrontButton\n"
        "expect_text Canvas/Status Front tapped\n"
        "expect_shown Canvas/Badge\n"
        "wait 0.5\n"
        "screenshot after_tap\n");
    EXPECT_TRUE(r.ok) << DescribeFailure(r);
    EXPECT_EQ(r.stepsRun, 6);
    EXPECT_EQ(run.screenshots, std::vector<std::string>{"after_tap"});
}

TEST(ScriptRunner, FailingCheckReportsItsLineTheStepAndWhatItSaw)
{
    ScriptedDemo run;
    const ScriptResult r = run.Play(
        "wait 0.1\n"
        "# the title is checked next\n"
        "expect_text Canvas/Status Signed in\n"
        "tap Canvas/FrontButton\n");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.stepsRun, 1);
    EXPECT_EQ(DescribeFailure(r), "script line 3: expect_text Canvas/Status Signed in: the text was \"Ready\"");
}

TEST(ScriptRunner, TapOnAnUnusableOrMissingButtonFails)
{
    const struct {
        const char* script;
        const char* saw;
    } cases[] = {
        {"tap Canvas/Locked\n", "not interactable"},
        {"tap Canvas/Nowhere\n", "there is no object at Canvas/Nowhere"},
        {"tap Canvas/Status\n", "no button"},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so that no script meets what an earlier one left behind.
        ScriptedDemo run;
        const ScriptResult r = run.Play(c.script);
        ASSERT_FALSE(r.ok) << c.script;
        EXPECT_NE(r.saw.find(c.saw), std::string::npos) << r.saw;
    }
}

TEST(ScriptRunner, WaitUntilShownStepsGameTimeAndGivesUpAtItsLimit)
{
    ScriptedDemo run;
    // Nothing in this test shows the badge again, so the wait can only end at its limit.
    run.host.engine.Find(demo::kBadgePath)->SetActive(false);
    const double start = run.host.engine.time();
    const ScriptResult r = run.Play("wait_until_shown Canvas/Badge 2\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.saw.find("hidden"), std::string::npos) << r.saw;
    // The limit is counted in game time. The tolerance leaves room for a wait that ends on a whole
    // frame instead of at exactly 2 s.
    EXPECT_NEAR(run.host.engine.time() - start, 2.0, 0.05);
}

TEST(ScriptRunner, WithAClockAWaitAlsoLastsItsLimitOnTheClockBeforeGivingUp)
{
    // Off-screen frames go by far faster than a real server answers: a clock that moves 10 ms a
    // frame keeps the wait going until a second has passed on it, past the game's half second.
    ScriptedDemo run;
    run.host.engine.Find(demo::kBadgePath)->SetActive(false);
    auto now = std::chrono::steady_clock::time_point{};
    int frames = 0;
    // Each frame moves both times on: the engine's through Step, and the made-up clock by 10 ms.
    ScriptHost sh{run.host.engine, [&] { run.host.Step(); ++frames; now += std::chrono::milliseconds(10); return true; }, {}, &run.host.dialog};
    sh.clock = [&] { return now; };
    ScriptResult r = RunScript(ParseScript("wait_until_hidden Canvas/FrontButton 1\n").steps, sh);
    ASSERT_FALSE(r.ok);
    // The front button stays shown, so the wait runs out: 100 frames of 10 ms make up the 1 s
    // limit on the clock.
    EXPECT_EQ(frames, 100);

    // A wait that holds ends at once, whatever the clock.
    frames = 0;
    // The badge was hidden at the start of the test, so the condition already holds before a frame
    // is stepped.
    r = RunScript(ParseScript("wait_until_hidden Canvas/Badge 1\n").steps, sh);
    EXPECT_TRUE(r.ok) << DescribeFailure(r);
    EXPECT_EQ(frames, 0);
}

TEST(ScriptRunner, WaitUntilTextStepsUntilTheLabelShowsItOrGivesUpWithWhatItShowed)
{
    ScriptedDemo run;
    // No tap has been made, so the label stays at "Ready" until the wait gives up.
    ScriptResult r = run.Play("wait_until_text Canvas/Status Front tapped\n");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.saw, "the text was \"Ready\"");
    r = run.Play("tap Canvas/FrontButton\nwait_until_text Canvas/Status Front tapped\n");
    EXPECT_TRUE(r.ok) << DescribeFailure(r);
}

TEST(ScriptRunner, AHeldButtonDrawsPressedUntilReleasedAndIsNeverClicked)
{
    ScriptedDemo run;
    auto* front = run.host.engine.Find("Canvas/FrontButton")->GetComponent<engine::ui::Button>();
    ScriptResult r = run.Play("hold Canvas/FrontButton\n");
    ASSERT_TRUE(r.ok) << DescribeFailure(r);
    // The script ended without a release, so the button is still pressed after the run.
    EXPECT_TRUE(front->pressed);
    // The status still reads "Ready" after the release, which shows that hold and release do not
    // add up to a tap.
    r = run.Play("hold Canvas/FrontButton\nrelease\nexpect_text Canvas/Status Ready\n");
    EXPECT_TRUE(r.ok) << DescribeFailure(r);
    EXPECT_FALSE(front->pressed);
    // With nothing held, release is a failed step and not one that quietly does nothing.
    EXPECT_EQ(run.Play("release\n").saw, "no finger is held on a button");
}

TEST(ScriptRunner, StoreNextAnswersTheNextPurchaseQuestion)
{
    ScriptedDemo run;
    std::optional<PurchaseAnswer> answer;
    // Sets the answer before there is a question. The script is over by the time Ask is called, so
    // the answer has to outlast the run.
    EXPECT_TRUE(run.Play("store_next decline\n").ok);
    run.host.dialog.Ask({"COIN_PACK_S", "Pouch of Coins", "$0.99"}, [&](PurchaseAnswer a) { answer = a; });
    EXPECT_FALSE(answer); // never inside the question
    run.host.Step();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->choice, PurchaseChoice::Decline);
}

TEST(ScriptRunner, DragMovesTheScrollView)
{
    ScriptedDemo run;
    engine::GameObject* content = run.host.engine.Find("Canvas/Strip/Content");
    const float before = content->transform().localPosition().x;
    EXPECT_TRUE(run.Play("drag Canvas/Strip/Content/Tile2 -150 0\n").ok);
    // The finger goes 150 to the left. Asking for a little more than 100 leaves room for content
    // that does not follow the finger one to one.
    EXPECT_LT(content->transform().localPosition().x, before - 100);
}

TEST(ScriptRunner, WaitUntilHiddenAndUsableStopAsSoonAsTheyHoldAndNameWhatHeldThemUp)
{
    ScriptedDemo run;
    engine::GameObject* locked = run.host.engine.Find("Canvas/Locked");
    auto* button = locked->GetComponent<engine::ui::Button>();

    // The lock comes off a second of game time in: the wait ends then, not at its limit.
    const double start = run.host.engine.time();
    ScriptHost sh{run.host.engine, {}, {}, &run.host.dialog};
    // The lock has to come off inside the frame step, because RunScript does not return until the
    // wait is over.
    sh.stepFrame = [&] {
        run.host.Step();
        if (run.host.engine.time() - start >= 1.0) button->interactable = true;
        return true;
    };
    ScriptResult r = RunScript(ParseScript("wait_until_usable Canvas/Locked 5\n").steps, sh);
    EXPECT_TRUE(r.ok) << DescribeFailure(r);
    EXPECT_NEAR(run.host.engine.time() - start, 1.0, 0.05);

    // Locks the button again, since the frame step above left it usable.
    button->interactable = false;
    r = run.Play("wait_until_usable Canvas/Locked 0.5\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.saw.find("not interactable"), std::string::npos) << r.saw;

    // A canvas group that blocks interaction makes a tap fail, so the wait does not pass either.
    button->interactable = true;
    auto& group = locked->AddComponent<engine::ui::CanvasGroup>();
    // The button's own flag is on here, so the failure below comes from the group alone.
    group.interactable = false;
    r = run.Play("wait_until_usable Canvas/Locked 0.5\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.saw.find("canvas group"), std::string::npos) << r.saw;
    EXPECT_FALSE(run.Play("tap Canvas/Locked\n").ok);
    group.interactable = true;
    // Once the group lets input through again, the wait passes and so does the tap it prepares
    // for.
    EXPECT_TRUE(run.Play("wait_until_usable Canvas/Locked 0.5\ntap Canvas/Locked\n").ok);

    EXPECT_TRUE(run.Play("wait_until_hidden Canvas/Nowhere 0\n").ok); // gone counts as hidden
    r = run.Play("wait_until_hidden Canvas/Status 0.5\n");
    ASSERT_FALSE(r.ok);
    // The whole message is compared, so it has to give both the limit and the state that was seen.
    EXPECT_EQ(r.saw, "not hidden after 0.5 s: it is shown");
}

TEST(ScriptRunner, PrintTreeListsObjectsWithWhatTheyShow)
{
    ScriptedDemo run;
    std::ostringstream out;
    ScriptHost sh{run.host.engine, [&] { run.host.Step(); return true; }, {}, &run.host.dialog};
    // print_tree writes to this stream, which lets the test read the listing back.
    sh.out = &out;
    EXPECT_TRUE(RunScript(ParseScript("print_tree Canvas\n").steps, sh).ok);
    const std::string text = out.str();
    // Pins the form of an entry: the name, the component types in brackets, then the rect. The
    // rect's numbers are left out of the check.
    EXPECT_NE(text.find("Status [Transform RectTransform Label] rect"), std::string::npos) << text;
    EXPECT_NE(text.find("text \"Ready\""), std::string::npos) << text;
    EXPECT_NE(text.find("Locked"), std::string::npos);
    EXPECT_NE(text.find("not interactable"), std::string::npos);

    // A path that leads nowhere fails the step instead of printing an empty tree.
    EXPECT_FALSE(RunScript(ParseScript("print_tree Canvas/Nowhere\n").steps, sh).ok);
}

} // namespace
} // namespace player

namespace player {
namespace {

// A text box added to the demo scene: its own button, label and field.
engine::ui::InputField& AddTextBox(engine::GameObject& canvas)
{
    engine::GameObject& box = engine::GameObject::Create("Box", &canvas);
    box.AddComponent<engine::ui::Button>();
    auto& text = engine::GameObject::Create("Text", &box).AddComponent<engine::ui::Label>();
    auto& field = box.AddComponent<engine::ui::InputField>();
    field.textComponent = &text;
    return field;
}

TEST(ScriptRunner, TypesIntoTextBoxesWhatWasWrittenOrRemembered)
{
    ScriptedDemo run;
    // The box is a direct child of the canvas, so the scripts reach it as Canvas/Box.
    engine::ui::InputField& field = AddTextBox(*run.host.engine.Find("Canvas"));
    ScriptResult r = run.Play(
        "type Canvas/Box \"ab cd\"\n"
        "remember Canvas/Status\n"
        "type_remembered Canvas/Box\n");
    EXPECT_TRUE(r.ok) << DescribeFailure(r);
    // Typing adds to what is already there: "ab cd" from the first step, then the remembered
    // status text "Ready".
    EXPECT_EQ(field.text(), "ab cdReady");
    EXPECT_TRUE(field.focused());

    // Three ways to fail: nothing is remembered, since that does not carry over from the run
    // above; the status label has no input field; the path does not exist.
    for (const char* script : {"type_remembered Canvas/Box\n", "type Canvas/Status x\n", "remember Canvas/Box/Nope\n"}) {
        r = run.Play(script);
        EXPECT_FALSE(r.ok) << script;
    }
}

TEST(ScriptRunner, ARestartGoesOnWithTheNewEngineOrSaysWhyNot)
{
    ScriptedDemo run;
    // Play sets no restart callback, so this step has nothing to call.
    ScriptResult r = run.Play("restart phone-2\n");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.saw, "this host can't restart the game");

    testing::DemoHost second;
    const ParsedScript parsed = ParseScript("restart phone-2\nexpect_text Canvas/Status Ready\ntap Canvas/FrontButton\n");
    ASSERT_FALSE(parsed.error);
    std::string askedFor;
    // Points at the engine in play. The step callback reads it on each frame, so after the restart
    // the frames go to the new engine and no longer to the first.
    engine::Engine* stepping = &run.host.engine;
    ScriptHost sh{run.host.engine, [&] { stepping->Step(1.0f / 60.0f); return true; }, {}, &run.host.dialog};
    // Returns the address of an engine the test owns. It is declared before the run and outlives
    // it, and the steps after the restart look up their paths in it.
    sh.restart = [&](const std::string& deviceId, std::string*) {
        askedFor = deviceId;
        stepping = &second.engine;
        return &second.engine;
    };
    r = RunScript(parsed.steps, sh);
    EXPECT_TRUE(r.ok) << DescribeFailure(r);
    EXPECT_EQ(askedFor, "phone-2");
    // The tap reached the second engine's scene.
    EXPECT_EQ(second.engine.Find("Canvas/Status")->GetComponent<engine::ui::Label>()->DisplayText(), "Front tapped");
    EXPECT_EQ(run.host.engine.Find("Canvas/Status")->GetComponent<engine::ui::Label>()->DisplayText(), "Ready");
}

TEST(ScriptRunner, SoundChecksFindEachPlayInTurnAndTheLoopsVolume)
{
    ScriptedDemo run;
    const std::vector<std::string> played{"ui/click", "ui/back", "sfx/hit", "ui/back"};
    auto play = [&](const char* text) {
        const ParsedScript parsed = ParseScript(text);
        EXPECT_FALSE(parsed.error) << *parsed.error;
        ScriptHost sh{run.host.engine, [&] { run.host.Step(); return true; }, {}, &run.host.dialog};
        // The return type is spelled out so that the lambda gives a reference to played. Without
        // it the lambda would return a copy, and the reference made from that copy would dangle.
        sh.soundsPlayed = [&]() -> const std::vector<std::string>& { return played; };
        // No value means the clip is not looping, which differs from looping at volume 0: the last
        // failing case below asks for 0 and still fails.
        sh.loopVolume = [](const std::string& clip) -> std::optional<float> {
            if (clip == "music/theme") return 0.35f;
            return std::nullopt;
        };
        return RunScript(parsed.steps, sh);
    };
    // Each expect_sound searches on from the last find: ui/back at index 1 (ui/click at 0 is
    // passed over), sfx/hit at 2, ui/back at 3.
    ScriptResult r = play("expect_sound ui/back\nexpect_sound sfx/hit\nexpect_sound ui/back\nexpect_music music/theme 0.35\n");
    EXPECT_TRUE(r.ok) << DescribeFailure(r);

    // A play found once is passed over: a third ui/back never came, nor a hit after the second back.
    const struct {
        const char* script;
        int line;
        // What the run reports. After the hit at index 2 there is just ui/back left, so the second
        // case lists it; after ui/back at index 3 there is nothing, as in the first case.
        const char* saw;
    } failing[] = {
        {"expect_sound ui/back\nexpect_sound ui/back\nexpect_sound ui/back\n", 3, "it did not play; played since: nothing"},
        {"expect_sound sfx/hit\nexpect_sound sfx/hit\n", 2, "it did not play; played since: ui/back"},
        {"expect_music music/theme 0.7\n", 1, "it loops at volume 0.35"},
        {"expect_music music/other 0\n", 1, "it does not loop now"},
    };
    for (const auto& c : failing) {
        r = play(c.script);
        ASSERT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.line, c.line) << c.script;
        EXPECT_EQ(r.saw, c.saw) << c.script;
    }
    EXPECT_EQ(run.Play("expect_sound ui/back\n").saw, "this host checks no sounds");
}

} // namespace
} // namespace player
