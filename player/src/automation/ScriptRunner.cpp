// Running the steps.
#include "player/automation/ScriptRunner.h"

#include <cmath>
#include <cxxabi.h>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "autoplay/UiProbe.h"
#include "player/store/DialogLayer.h"
#include "player/store/DialogPurchasePolicy.h"
#include "store/SandboxStore.h"
#include "store/StorePurchasing.h"

namespace player {
namespace {

// Plays script steps one after another on a running game. RunScript makes one ScriptPlay, whose
// Play sends each step to the method for its kind; that method acts on the current engine, lets
// the host step frames where the game must react, and returns an empty Failure or what it saw
// instead. The first failure ends the run. ScriptPlay holds what passes from step to step, and a
// restart swaps its engine and drops what belonged to the old game.
constexpr int kDragFrames = 10; // a drag is spread over frames so the view measures its speed

using autoplay::DescribeUsability;
using autoplay::DescribeVisibility;
using autoplay::Shown;
using autoplay::Usable;

// typeid looks at the object itself, so a component seen through its base still gives its real
// type. The readable form is cut after the last "::", so engine::ui::Label becomes Label.
std::string ShortTypeName(const engine::Component& component)
{
    const char* mangled = typeid(component).name();
    int status = 0;
    // The demangler returns memory from malloc, so it must be given back with std::free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is printed rather than nothing.
    std::string name = status == 0 && plain ? plain.get() : mangled;
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

// One line per object: name, hidden mark, components, and what a renderer would read.
void PrintTree(const engine::GameObject& object, int depth, std::ostream& out)
{
    // Gathered in a stream of its own, so number formatting set on out does not change the line.
    std::ostringstream line;
    line << std::string(static_cast<std::size_t>(depth) * 2, ' ') << object.name();
    // This is the object's own flag: a child under a hidden parent gets no mark unless it is
    // switched off itself.
    if (!object.activeSelf()) line << " (hidden)";
    line << " [";
    bool first = true;
    for (const auto& component : object.components()) {
        line << (first ? "" : " ") << ShortTypeName(*component);
        first = false;
    }
    line << "]";
    if (const auto* rect = object.GetComponent<engine::ui::RectTransform>()) {
        const engine::ui::Rect r = rect->WorldRect();
        line << " rect " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    } else {
        const engine::Vector3 p = object.transform().position();
        line << " at " << p.x << "," << p.y << "," << p.z;
    }
    if (const auto* image = object.GetComponent<engine::ui::Image>())
        line << " image " << (image->sprite ? image->sprite->name : "<flat>") << " alpha " << image->color.a;
    if (const auto* label = object.GetComponent<engine::ui::Label>()) line << " text \"" << label->DisplayText() << "\"";
    if (const auto* button = object.GetComponent<engine::ui::Button>(); button && !button->interactable) line << " not interactable";
    out << line.str() << '\n';
    // Hidden objects are followed too, so the tree also shows what is not on screen.
    for (const auto& child : object.children()) PrintTree(*child, depth + 1, out);
}

// "10 s", "2.5 s".
std::string Seconds(double seconds)
{
    std::ostringstream out;
    out << seconds << " s";
    return out.str();
}

// Rounds up, so a wait is not cut short: at a step of 0.25, 0.6 s is 2.4 and takes 3 frames, while
// 0.5 s takes exactly 2. The small subtraction keeps a quotient a hair above a whole number from
// costing another frame. Zero seconds gives zero frames.
int FramesFor(double seconds, float step) { return static_cast<int>(std::ceil(seconds / step - 1e-6)); }

// A wait_until step's limit: its frames of game time, and as long on the host's clock if it has one.
class WaitLimit {
public:
    WaitLimit(const ScriptHost& host, double seconds)
        : host_(host)
        , frames_(FramesFor(seconds, host.frameStep))
        , seconds_(seconds)
    {
        // The clock starts when the limit is made, so make it right before the waiting loop.
        if (host_.clock) start_ = host_.clock();
    }
    bool Reached(int framesWaited) const
    {
        if (framesWaited < frames_) return false;
        // Both limits must have passed. With 0.25 s frames a 10 s limit is 40 frames; if those run
        // in one second, the wait goes on until the clock has reached 10 s too. This gives work
        // that runs in real time its full time.
        return !host_.clock || std::chrono::duration<double>(host_.clock() - start_).count() >= seconds_;
    }

private:
    // A reference, so the host must outlive the limit.
    const ScriptHost& host_;
    int frames_;
    double seconds_;
    std::chrono::steady_clock::time_point start_;
};

using Failure = std::optional<std::string>;

// A script being played: the game it plays on (a restart puts it on a new engine) and what
// earlier steps left for later ones.
class ScriptPlay {
public:
    // input_ is built from current_, so current_ must stay declared before it.
    explicit ScriptPlay(ScriptHost& host)
        : host_(host)
        , current_(&host.engine)
        , input_(std::make_unique<engine::ui::UiInput>(*current_))
    {
    }

    // Plays one step; what it saw instead when it failed.
    Failure Play(const ScriptStep& step);

private:
    // False means the window was closed; callers then give up the step with Closed().
    bool Frame() { return host_.stepFrame(); }
    static Failure Closed() { return "the window was closed"; }
    // The button at the step's path when a tap would click it now; why not otherwise.
    Failure UsableButton(const ScriptStep& step, engine::ui::Button*& button);

    Failure Tap(const ScriptStep& step);
    Failure Hold(const ScriptStep& step);
    Failure Release(const ScriptStep& step);
    Failure Drag(const ScriptStep& step);
    Failure Wait(const ScriptStep& step);
    Failure WaitUntilShown(const ScriptStep& step);
    Failure WaitUntilHiddenOrUsable(const ScriptStep& step);
    Failure PrintSceneTree(const ScriptStep& step);
    Failure ExpectOrWaitForText(const ScriptStep& step);
    Failure ExpectShownOrHidden(const ScriptStep& step);
    Failure StoreNext(const ScriptStep& step);
    Failure StorePending(const ScriptStep& step);
    Failure StoreRefund(const ScriptStep& step);
    Failure StoreSweep(const ScriptStep& step);
    Failure StoreClock(const ScriptStep& step);
    Failure Remember(const ScriptStep& step);
    Failure TypeText(const ScriptStep& step);
    Failure Restart(const ScriptStep& step);
    Failure ExpectLayout(const ScriptStep& step);
    Failure ExpectSound(const ScriptStep& step);
    Failure ExpectMusic(const ScriptStep& step);
    Failure Screenshot(const ScriptStep& step);

    ScriptHost& host_;
    // Not deleted here. input_ is bound to this engine, so the two must change together, as
    // Restart does.
    engine::Engine* current_;
    std::unique_ptr<engine::ui::UiInput> input_;
    // What a remember step noted down.
    std::string remembered_;
    // The sounds an expect_sound has passed over; a new game starts its own list.
    std::size_t soundsHeard_ = 0;
    // Where the button a hold step keeps pressed is (found again at the release: a scene load
    // may have taken it).
    std::string held_;
};

Failure ScriptPlay::Play(const ScriptStep& step)
{
    // There is no default, so a compiler that checks switches over enums can point out a kind left
    // without a case. Such a kind would reach the return below and count as passed.
    switch (step.kind) {
    case StepKind::Tap: return Tap(step);
    case StepKind::Hold: return Hold(step);
    case StepKind::Release: return Release(step);
    case StepKind::Drag: return Drag(step);
    case StepKind::Wait: return Wait(step);
    case StepKind::WaitUntilShown: return WaitUntilShown(step);
    case StepKind::WaitUntilHidden: return WaitUntilHiddenOrUsable(step);
    case StepKind::WaitUntilUsable: return WaitUntilHiddenOrUsable(step);
    case StepKind::PrintTree: return PrintSceneTree(step);
    case StepKind::ExpectText: return ExpectOrWaitForText(step);
    case StepKind::WaitUntilText: return ExpectOrWaitForText(step);
    case StepKind::ExpectShown: return ExpectShownOrHidden(step);
    case StepKind::ExpectHidden: return ExpectShownOrHidden(step);
    case StepKind::StoreNext: return StoreNext(step);
    case StepKind::StorePending: return StorePending(step);
    case StepKind::StoreRefund: return StoreRefund(step);
    case StepKind::StoreSweep: return StoreSweep(step);
    case StepKind::StoreClock: return StoreClock(step);
    case StepKind::Remember: return Remember(step);
    case StepKind::Type: return TypeText(step);
    case StepKind::TypeRemembered: return TypeText(step);
    case StepKind::Restart: return Restart(step);
    case StepKind::ExpectLayout: return ExpectLayout(step);
    case StepKind::ExpectSound: return ExpectSound(step);
    case StepKind::ExpectMusic: return ExpectMusic(step);
    case StepKind::Screenshot: return Screenshot(step);
    }
    return std::nullopt;
}

// Goes from visible to has a button to can be used, so the message names the first thing in the
// way. When it returns no failure, button is set and not null.
Failure ScriptPlay::UsableButton(const ScriptStep& step, engine::ui::Button*& button)
{
    engine::GameObject* object = current_->Find(step.path);
    // object is used below without a null check, so this counts on Shown being false when Find
    // gave nothing.
    if (!Shown(object)) return Failure(DescribeVisibility(*current_, step.path));
    button = object->GetComponent<engine::ui::Button>();
    if (!button) return Failure("the object has no button");
    if (!button->IsInteractable()) return Failure("the button can't be used now (not interactable)");
    return std::nullopt;
}

Failure ScriptPlay::Tap(const ScriptStep& step)
{
    engine::ui::Button* button = nullptr;
    if (auto failure = UsableButton(step, button)) return failure;
    button->Click();
    // One frame lets the game react to the click before the next step looks at it.
    if (!Frame()) return Closed();
    return std::nullopt;
}

Failure ScriptPlay::Hold(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    engine::ui::Button* button = nullptr;
    if (auto failure = UsableButton(step, button)) return failure;
    // The earlier button is looked up again by its path, not kept as a pointer, because the object
    // may be gone by now.
    if (engine::GameObject* before = held_.empty() ? nullptr : running.Find(held_))
        if (auto* other = before->GetComponent<engine::ui::Button>()) other->pressed = false; // one finger
    // Set after the earlier button is let go, so holding the same path twice still ends with it
    // pressed.
    button->pressed = true;
    held_ = step.path;
    if (!Frame()) return Closed();
    return std::nullopt;
}

Failure ScriptPlay::Release(const ScriptStep&)
{
    engine::Engine& running = *current_;
    if (held_.empty()) return Failure("no finger is held on a button");
    engine::GameObject* object = running.Find(held_);
    // A button that has gone since the hold is no failure; the finger is simply lifted.
    if (auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr) button->pressed = false;
    held_.clear();
    if (!Frame()) return Closed();
    return std::nullopt;
}

Failure ScriptPlay::Drag(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    if (!input_->BeginDrag(step.path)) return Failure("no scroll view to drag at or above it; " + DescribeVisibility(running, step.path));
    for (int i = 0; i < kDragFrames; ++i) {
        // Each frame moves an equal share: a dx of 200 becomes ten moves of 20.
        input_->Drag({step.dx / kDragFrames, step.dy / kDragFrames});
        if (!Frame()) return Closed();
    }
    input_->EndDrag();
    // One more frame after the release, so the view can respond to the end of the drag before the
    // next step.
    if (!Frame()) return Closed();
    return std::nullopt;
}

Failure ScriptPlay::Wait(const ScriptStep& step)
{
    // The frame count is worked out once at the start; wait 0 steps no frame and passes.
    for (int i = 0, n = FramesFor(step.seconds, host_.frameStep); i < n; ++i)
        if (!Frame()) return Closed();
    return std::nullopt;
}

Failure ScriptPlay::WaitUntilShown(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    const WaitLimit limit(host_, step.seconds);
    int waited = 0;
    for (;;) {
        // Looked at before the limit, so a time limit of 0 still passes when the object is shown
        // already, and the result of the last frame is not missed.
        if (Shown(running, step.path)) break;
        if (limit.Reached(waited)) return Failure("not shown after " + Seconds(step.seconds) + ": " + DescribeVisibility(running, step.path));
        if (!Frame()) return Closed();
        ++waited;
    }
    return std::nullopt;
}

Failure ScriptPlay::WaitUntilHiddenOrUsable(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    const bool hidden = step.kind == StepKind::WaitUntilHidden;
    const WaitLimit limit(host_, step.seconds);
    for (int waited = 0;; ++waited) {
        // The two waits differ only in this test and in the wording of the failure.
        if (hidden ? !Shown(running, step.path) : Usable(running, step.path)) break;
        if (limit.Reached(waited))
            return Failure("not " + std::string(hidden ? "hidden" : "usable") + " after " + Seconds(step.seconds) + ": " + (hidden ? DescribeVisibility(running, step.path) : DescribeUsability(running, step.path)));
        if (!Frame()) return Closed();
    }
    return std::nullopt;
}

Failure ScriptPlay::PrintSceneTree(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    // The host may give its own stream; otherwise the tree goes to standard output.
    std::ostream& out = host_.out ? *host_.out : std::cout;
    out << "Scene " << running.activeSceneName() << " at " << running.time() << " s:\n";
    if (step.path.empty()) {
        // Depth 1 sets the objects two spaces in under the scene's header line.
        for (const engine::GameObject* root : running.RootObjects()) PrintTree(*root, 1, out);
    } else if (const engine::GameObject* object = running.Find(step.path)) {
        PrintTree(*object, 1, out);
    } else {
        return Failure(DescribeVisibility(running, step.path));
    }
    return std::nullopt;
}

Failure ScriptPlay::ExpectOrWaitForText(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    // expect_text gets a limit of zero, which is reached at the first mismatch, so it looks once
    // and steps no frame. The ten seconds the parser filled in are ignored for it.
    const WaitLimit limit(host_, step.kind == StepKind::WaitUntilText ? step.seconds : 0.0);
    for (int waited = 0;; ++waited) {
        // Found again on every pass, because a frame may have removed the object. A missing object
        // or label fails at once, even while waiting; only wrong text is waited on.
        const engine::GameObject* object = running.Find(step.path);
        if (!object) return Failure(DescribeVisibility(running, step.path));
        const auto* label = object->GetComponent<engine::ui::Label>();
        if (!label) return Failure("the object has no label");
        // Either form may match: the text as displayed or the label's own text.
        if (label->DisplayText() == step.text || label->text == step.text) break;
        if (limit.Reached(waited)) return Failure("the text was \"" + label->DisplayText() + "\"");
        if (!Frame()) return Closed();
    }
    return std::nullopt;
}

Failure ScriptPlay::ExpectShownOrHidden(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    const engine::GameObject* object = running.Find(step.path);
    // expect_hidden also needs the object to exist, so a mistyped path fails instead of passing as
    // hidden.
    if (!object) return Failure(DescribeVisibility(running, step.path));
    const bool want = step.kind == StepKind::ExpectShown;
    // Takes the parents into account: an object switched on under a hidden parent counts as
    // hidden.
    if (object->activeInHierarchy() != want) return Failure(DescribeVisibility(running, step.path));
    return std::nullopt;
}

Failure ScriptPlay::StoreNext(const ScriptStep& step)
{
    if (!host_.dialog) return Failure("this host has no store dialog");
    // No frame is stepped here; the answer only waits in the dialog's queue.
    host_.dialog->QueueAnswer(step.answer);
    return std::nullopt;
}

// Runs `act` on the sandbox store the game runs on; a failure when it has none.
template <class Act>
Failure OnSandbox(engine::Engine& running, Act&& act)
{
    // Asked of the engine for each step, so after a restart the new game's store is used.
    store::SandboxStore* sandbox = store::StorePurchasing::installed(running);
    if (!sandbox) return Failure("this game has no sandbox store");
    return act(*sandbox);
}

Failure ScriptPlay::StorePending(const ScriptStep& step)
{
    // The return type must be spelled out, because the lambda returns both a string literal and
    // std::nullopt and no common type could be deduced.
    return OnSandbox(*current_, [&](store::SandboxStore& sandbox) -> Failure {
        if (!sandbox.ResolvePending(DialogPurchasePolicy::ToOutcome(step.answer))) return "no payment is pending";
        return std::nullopt;
    });
}

Failure ScriptPlay::StoreRefund(const ScriptStep&)
{
    return OnSandbox(*current_, [](store::SandboxStore& sandbox) -> Failure {
        if (!sandbox.Refund()) return "the store has no purchase to refund";
        return std::nullopt;
    });
}

Failure ScriptPlay::StoreSweep(const ScriptStep&)
{
    return OnSandbox(*current_, [](store::SandboxStore& sandbox) -> Failure {
        // Reports nothing back, so the step passes whenever there is a sandbox store.
        sandbox.SendVoidedPurchases();
        return std::nullopt;
    });
}

Failure ScriptPlay::StoreClock(const ScriptStep& step)
{
    return OnSandbox(*current_, [&](store::SandboxStore& sandbox) -> Failure {
        // The parser turned hours into seconds, so 1.5 hours arrives as 5400 and becomes 5400000
        // ms. A full year is about 31.5 billion ms, too much for 32 bits.
        sandbox.AdvanceClock(std::chrono::milliseconds(static_cast<std::int64_t>(step.seconds * 1000)));
        return std::nullopt;
    });
}

Failure ScriptPlay::Remember(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    const engine::GameObject* object = running.Find(step.path);
    if (!object) return Failure(DescribeVisibility(running, step.path));
    const auto* label = object->GetComponent<engine::ui::Label>();
    if (!label) return Failure("the object has no label");
    // An empty remembered_ means nothing was noted, so an empty label can't be remembered.
    if (label->DisplayText().empty()) return Failure("the label shows nothing to remember");
    remembered_ = label->DisplayText();
    return std::nullopt;
}

Failure ScriptPlay::TypeText(const ScriptStep& step)
{
    engine::Engine& running = *current_;
    engine::GameObject* object = running.Find(step.path);
    if (!Shown(object)) return Failure(DescribeVisibility(running, step.path));
    auto* field = object->GetComponent<engine::ui::InputField>();
    if (!field) return Failure("the object is not a text box");
    if (step.kind == StepKind::TypeRemembered && remembered_.empty()) return Failure("nothing was remembered to type");
    // Some text boxes carry a button as well; it is clicked first, as a tap on the box would do,
    // and focus and typing follow.
    if (auto* button = object->GetComponent<engine::ui::Button>()) button->Click();
    field->SetFocused(true);
    field->Type(step.kind == StepKind::Type ? step.text : remembered_);
    if (!Frame()) return Closed();
    return std::nullopt;
}

Failure ScriptPlay::Restart(const ScriptStep& step)
{
    if (!host_.restart) return Failure("this host can't restart the game");
    std::string error;
    engine::Engine* next = host_.restart(step.text, &error);
    // On failure nothing has been changed yet, so the play still points at the engine it had.
    if (!next) return Failure(error);
    current_ = next;
    input_ = std::make_unique<engine::ui::UiInput>(*current_);
    soundsHeard_ = 0;
    // The held path and sound position belong to the old game and are reset, but remembered_ is
    // kept on purpose: text read before a restart can be typed after it.
    held_.clear();
    if (!Frame()) return Closed();
    return std::nullopt;
}

Failure ScriptPlay::ExpectLayout(const ScriptStep&)
{
    if (!host_.checkLayout) return Failure("this host checks no layout");
    const std::vector<std::string> problems = host_.checkLayout();
    if (!problems.empty()) {
        std::string saw = problems.front();
        // All problems go into one message, parted by semicolons, so a single run shows the lot.
        for (std::size_t i = 1; i < problems.size(); ++i) saw += "; " + problems[i];
        return Failure(saw);
    }
    return std::nullopt;
}

Failure ScriptPlay::ExpectSound(const ScriptStep& step)
{
    if (!host_.soundsPlayed) return Failure("this host checks no sounds");
    const std::vector<std::string>& played = host_.soundsPlayed();
    // The search starts after the last sound matched, so sounds must be expected in the order they
    // played.
    std::size_t i = soundsHeard_;
    while (i < played.size() && played[i] != step.text) ++i;
    if (i == played.size()) {
        std::string saw = "it did not play; played since: ";
        if (soundsHeard_ == played.size()) saw += "nothing";
        // Lists what played since the last match, which shows whether the clip came under another
        // name or not at all.
        for (std::size_t j = soundsHeard_; j < played.size(); ++j) saw += (j == soundsHeard_ ? "" : ", ") + played[j];
        return Failure(saw);
    }
    // Sounds before the match are passed over too: after a, b, c played, expecting b leaves only
    // c, and a later check for a fails. Expecting one clip twice needs two plays.
    soundsHeard_ = i + 1;
    return std::nullopt;
}

Failure ScriptPlay::ExpectMusic(const ScriptStep& step)
{
    if (!host_.loopVolume) return Failure("this host checks no sounds");
    const std::optional<float> volume = host_.loopVolume(step.text);
    if (!volume) return Failure("it does not loop now");
    // step.seconds holds the expected volume here. The margin absorbs float rounding and tiny
    // differences: for 0.5, a volume of 0.504 passes and 0.51 does not.
    if (std::abs(*volume - step.seconds) > 0.005) {
        std::ostringstream saw;
        saw << "it loops at volume " << *volume;
        return Failure(saw.str());
    }
    return std::nullopt;
}

Failure ScriptPlay::Screenshot(const ScriptStep& step)
{
    if (!host_.screenshot) return Failure("this host takes no screenshots");
    // The host returns a message only when the screenshot failed; step.path holds its name, not an
    // object's path.
    if (auto error = host_.screenshot(step.path)) return Failure(*error);
    return std::nullopt;
}
} // namespace

std::string DescribeFailure(const ScriptResult& r)
{
    return "script line " + std::to_string(r.line) + ": " + r.step + ": " + r.saw;
}

ScriptResult RunScript(const std::vector<ScriptStep>& steps, ScriptHost& host)
{
    ScriptResult result;
    ScriptPlay play(host);
    for (const ScriptStep& step : steps) {
        // The test is whether a message is present, not whether it has text, so an empty error
        // from a failed restart still stops the script.
        if (Failure saw = play.Play(step)) {
            result.ok = false;
            result.line = step.line;
            result.step = step.source;
            result.saw = std::move(*saw);
            return result;
        }
        // Reached only when the step passed, so the step that failed is not counted.
        ++result.stepsRun;
    }
    return result;
}

} // namespace player
