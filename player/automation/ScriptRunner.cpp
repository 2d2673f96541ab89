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
#include "player/autoplay/UiProbe.h"
#include "player/store/DialogLayer.h"
#include "player/store/DialogPurchasePolicy.h"
#include "store/SandboxStore.h"
#include "store/StorePurchasing.h"

namespace player {
namespace {

constexpr int kDragFrames = 10; // a drag is spread over frames so the view measures its speed

using autoplay::DescribeUsability;
using autoplay::DescribeVisibility;
using autoplay::Shown;
using autoplay::Usable;

// typeid gives the class behind the reference in its mangled form; demangled and cut after the
// last ::, engine::ui::Button prints as Button. If demangling fails, the mangled name is used.
std::string ShortTypeName(const engine::Component& component)
{
    const char* mangled = typeid(component).name();
    int status = 0;
    // The demangler returns memory from malloc, so it is released with free and not delete.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

// One line per object: name, hidden mark, components, and what a renderer would read.
void PrintTree(const engine::GameObject& object, int depth, std::ostream& out)
{
    std::ostringstream line;
    line << std::string(static_cast<std::size_t>(depth) * 2, ' ') << object.name();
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
    // Children of a hidden object are printed as well, and a child carries the hidden mark only if
    // it is switched off itself.
    for (const auto& child : object.children()) PrintTree(*child, depth + 1, out);
}

// "10 s", "2.5 s".
std::string Seconds(double seconds)
{
    std::ostringstream out;
    out << seconds << " s";
    return out.str();
}

// Rounds up to whole frames: at 1/60 s a step, 0.5 s is 30 frames and 0.02 s is 2. The small
// subtraction keeps a quotient that rounding left a hair above 30 from becoming 31, and 0 s stays
// 0 frames.
int FramesFor(double seconds, float step) { return static_cast<int>(std::ceil(seconds / step - 1e-6)); }

// A wait_until step's limit: its frames of game time, and as long on the host's clock if it has one.
class WaitLimit {
public:
    // The clock starts here, so a limit belongs right before its loop. host is kept by reference
    // and must outlive the limit.
    WaitLimit(const ScriptHost& host, double seconds)
        : host_(host)
        , frames_(FramesFor(seconds, host.frameStep))
        , seconds_(seconds)
    {
        if (host_.clock) start_ = host_.clock();
    }
    // Both measures must be used up. Off-screen, the 600 frames of a 10 s limit can pass in a
    // moment, and the clock then keeps the wait going for work that takes real time; on a slow
    // machine the frames are what runs out last.
    bool Reached(int framesWaited) const
    {
        if (framesWaited < frames_) return false;
        return !host_.clock || std::chrono::duration<double>(host_.clock() - start_).count() >= seconds_;
    }

private:
    const ScriptHost& host_;
    int frames_;
    double seconds_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace

std::string DescribeFailure(const ScriptResult& r)
{
    return "script line " + std::to_string(r.line) + ": " + r.step + ": " + r.saw;
}

// Runs the steps in order and returns at the first that fails. Within one engine, game time moves
// through host.stepFrame, so steps that don't call it, such as the expect checks and the store
// steps, look at or act on the game as the last frame left it.
ScriptResult RunScript(const std::vector<ScriptStep>& steps, ScriptHost& host)
{
    ScriptResult result;
    // A restart puts the game on a new engine.
    engine::Engine* current = &host.engine;
    auto input = std::make_unique<engine::ui::UiInput>(*current);
    // What a remember step noted down.
    std::string remembered;
    // The sounds an expect_sound has passed over; a new game starts its own list.
    std::size_t soundsHeard = 0;
    // Where the button a hold step keeps pressed is (found again at the release: a scene load
    // may have taken it).
    std::string held;
    for (const ScriptStep& step : steps) {
        // Bound anew for each step, so a step after a restart works on the new engine.
        engine::Engine& running = *current;
        // Fills the shared result and returns a copy, so each check can leave RunScript in one
        // statement. stepsRun keeps the number of steps finished before.
        auto fail = [&](std::string saw) {
            result.ok = false;
            result.line = step.line;
            result.step = step.source;
            result.saw = std::move(saw);
            return result;
        };
        auto frame = [&]() { return host.stepFrame(); };
        const std::string closed = "the window was closed";

        switch (step.kind) {
        case StepKind::Tap: {
            engine::GameObject* object = running.Find(step.path);
            if (!Shown(object)) return fail(DescribeVisibility(running, step.path));
            auto* button = object->GetComponent<engine::ui::Button>();
            if (!button) return fail("the object has no button");
            if (!button->Click()) return fail("the button can't be used now (not interactable)");
            // One frame, so that the next step sees what the click set off.
            if (!frame()) return fail(closed);
            break;
        }
        case StepKind::Hold: {
            engine::GameObject* object = running.Find(step.path);
            if (!object || !object->activeInHierarchy()) return fail(DescribeVisibility(running, step.path));
            auto* button = object->GetComponent<engine::ui::Button>();
            if (!button) return fail("the object has no button");
            if (!button->IsInteractable()) return fail("the button can't be used now (not interactable)");
            // One button is held at a time: a second hold lets go of the first before it presses
            // its own. Holding the same path again clears the flag and sets it once more.
            if (engine::GameObject* before = held.empty() ? nullptr : running.Find(held))
                if (auto* other = before->GetComponent<engine::ui::Button>()) other->pressed = false; // one finger
            button->pressed = true;
            held = step.path;
            if (!frame()) return fail(closed);
            break;
        }
        case StepKind::Release: {
            if (held.empty()) return fail("no finger is held on a button");
            engine::GameObject* object = running.Find(held);
            // A button that has gone since the hold is no failure; the finger is lifted either
            // way.
            if (auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr) button->pressed = false;
            held.clear();
            if (!frame()) return fail(closed);
            break;
        }
        case StepKind::Drag: {
            if (!input->BeginDrag(step.path)) return fail("no scroll view to drag at or above it; " + DescribeVisibility(running, step.path));
            for (int i = 0; i < kDragFrames; ++i) {
                // A tenth per frame: a dx of 200 moves 20 in each of the 10 frames.
                input->Drag({step.dx / kDragFrames, step.dy / kDragFrames});
                if (!frame()) return fail(closed);
            }
            input->EndDrag();
            // One more frame after the finger is lifted, so the view gets to act on the release.
            if (!frame()) return fail(closed);
            break;
        }
        case StepKind::Wait:
            for (int i = 0, n = FramesFor(step.seconds, host.frameStep); i < n; ++i)
                if (!frame()) return fail(closed);
            break;
        case StepKind::WaitUntilShown: {
            const WaitLimit limit(host, step.seconds);
            int waited = 0;
            // The state is checked before the limit, so a limit of 0 still looks once, and a
            // condition met on the last frame counts.
            for (;;) {
                if (Shown(running, step.path)) break;
                if (limit.Reached(waited)) return fail("not shown after " + Seconds(step.seconds) + ": " + DescribeVisibility(running, step.path));
                if (!frame()) return fail(closed);
                ++waited;
            }
            break;
        }
        case StepKind::WaitUntilHidden:
        case StepKind::WaitUntilUsable: {
            const bool hidden = step.kind == StepKind::WaitUntilHidden;
            const WaitLimit limit(host, step.seconds);
            for (int waited = 0;; ++waited) {
                if (hidden ? !Shown(running, step.path) : Usable(running, step.path)) break;
                if (limit.Reached(waited))
                    return fail("not " + std::string(hidden ? "hidden" : "usable") + " after " + Seconds(step.seconds) + ": " + (hidden ? DescribeVisibility(running, step.path) : DescribeUsability(running, step.path)));
                if (!frame()) return fail(closed);
            }
            break;
        }
        case StepKind::PrintTree: {
            std::ostream& out = host.out ? *host.out : std::cout;
            out << "Scene " << running.activeSceneName() << " at " << running.time() << " s:\n";
            if (step.path.empty()) {
                for (const engine::GameObject* root : running.RootObjects()) PrintTree(*root, 1, out);
            } else if (const engine::GameObject* object = running.Find(step.path)) {
                PrintTree(*object, 1, out);
            } else {
                return fail(DescribeVisibility(running, step.path));
            }
            break;
        }
        case StepKind::ExpectText:
        case StepKind::WaitUntilText: {
            // expect_text is the same loop with a limit of 0: it compares once and fails without
            // running a frame. A missing object or label fails at once for both steps, even with
            // time left.
            const WaitLimit limit(host, step.kind == StepKind::WaitUntilText ? step.seconds : 0.0);
            for (int waited = 0;; ++waited) {
                // Looked up again each round, because a frame may have destroyed the object found
                // before.
                const engine::GameObject* object = running.Find(step.path);
                if (!object) return fail(DescribeVisibility(running, step.path));
                const auto* label = object->GetComponent<engine::ui::Label>();
                if (!label) return fail("the object has no label");
                if (label->DisplayText() == step.text || label->text == step.text) break;
                if (limit.Reached(waited)) return fail("the text was \"" + label->DisplayText() + "\"");
                if (!frame()) return fail(closed);
            }
            break;
        }
        case StepKind::ExpectShown:
        case StepKind::ExpectHidden: {
            const engine::GameObject* object = running.Find(step.path);
            // Even expect_hidden needs the object to exist, so a misspelled path fails instead of
            // passing as hidden. An object under a hidden parent counts as hidden too.
            if (!object) return fail(DescribeVisibility(running, step.path));
            const bool want = step.kind == StepKind::ExpectShown;
            if (object->activeInHierarchy() != want) return fail(DescribeVisibility(running, step.path));
            break;
        }
        case StepKind::StoreNext:
            if (!host.dialog) return fail("this host has no store dialog");
            // Only queues the answer; no frame runs here, so nothing in the game moves until a
            // later step.
            host.dialog->QueueAnswer(step.answer);
            break;
        case StepKind::StorePending:
        case StepKind::StoreRefund:
        case StepKind::StoreSweep:
        case StepKind::StoreClock: {
            store::SandboxStore* sandbox = store::StorePurchasing::installed();
            if (!sandbox) return fail("this game has no sandbox store");
            if (step.kind == StepKind::StorePending) {
                if (!sandbox->ResolvePending(DialogPurchasePolicy::ToOutcome(step.answer))) return fail("no payment is pending");
            } else if (step.kind == StepKind::StoreRefund) {
                if (!sandbox->Refund()) return fail("the store has no purchase to refund");
            } else if (step.kind == StepKind::StoreSweep) {
                sandbox->SendVoidedPurchases();
            } else {
                // 1.5 hours arrive as 5400 s and leave as 5,400,000 ms. A full year is
                // 31,536,000,000 ms, more than 32 bits hold, hence the 64-bit cast.
                sandbox->AdvanceClock(std::chrono::milliseconds(static_cast<std::int64_t>(step.seconds * 1000)));
            }
            break;
        }
        case StepKind::Remember: {
            const engine::GameObject* object = running.Find(step.path);
            if (!object) return fail(DescribeVisibility(running, step.path));
            const auto* label = object->GetComponent<engine::ui::Label>();
            if (!label) return fail("the object has no label");
            // Refused so that an empty remembered can stand for "nothing remembered" in the
            // type_remembered step.
            if (label->DisplayText().empty()) return fail("the label shows nothing to remember");
            // Kept across a restart, unlike the held button and the sounds heard, so text read in
            // one game can be typed into the next.
            remembered = label->DisplayText();
            break;
        }
        case StepKind::Type:
        case StepKind::TypeRemembered: {
            engine::GameObject* object = running.Find(step.path);
            if (!Shown(object)) return fail(DescribeVisibility(running, step.path));
            auto* field = object->GetComponent<engine::ui::InputField>();
            if (!field) return fail("the object is not a text box");
            if (step.kind == StepKind::TypeRemembered && remembered.empty()) return fail("nothing was remembered to type");
            // The box is tapped first if it is also a button, as a player would do; a refused
            // click doesn't stop the typing.
            if (auto* button = object->GetComponent<engine::ui::Button>()) button->Click();
            field->SetFocused(true);
            field->Type(step.kind == StepKind::Type ? step.text : remembered);
            if (!frame()) return fail(closed);
            break;
        }
        case StepKind::Restart: {
            if (!host.restart) return fail("this host can't restart the game");
            std::string error;
            // After this call running may refer to a destroyed engine, so the rest of this case
            // goes through current. A failed restart leaves current as it was.
            engine::Engine* next = host.restart(step.text, &error);
            if (!next) return fail(error);
            current = next;
            // The old input was built on the old engine and can't serve the new one.
            input = std::make_unique<engine::ui::UiInput>(*current);
            soundsHeard = 0;
            held.clear();
            if (!frame()) return fail(closed);
            break;
        }
        case StepKind::ExpectLayout: {
            if (!host.checkLayout) return fail("this host checks no layout");
            const std::vector<std::string> problems = host.checkLayout();
            if (!problems.empty()) {
                // The problems are joined into one message, so a single run shows them all.
                std::string saw = problems.front();
                for (std::size_t i = 1; i < problems.size(); ++i) saw += "; " + problems[i];
                return fail(saw);
            }
            break;
        }
        case StepKind::ExpectSound: {
            if (!host.soundsPlayed) return fail("this host checks no sounds");
            const std::vector<std::string>& played = host.soundsPlayed();
            // The search starts after the last match. With click, coin, click played, expecting
            // coin moves soundsHeard to 2, the next click matches the third entry, and another
            // click then fails. Sounds skipped on the way can't be matched later.
            std::size_t i = soundsHeard;
            while (i < played.size() && played[i] != step.text) ++i;
            if (i == played.size()) {
                std::string saw = "it did not play; played since: ";
                if (soundsHeard == played.size()) saw += "nothing";
                for (std::size_t j = soundsHeard; j < played.size(); ++j) saw += (j == soundsHeard ? "" : ", ") + played[j];
                return fail(saw);
            }
            soundsHeard = i + 1;
            break;
        }
        case StepKind::ExpectMusic: {
            if (!host.loopVolume) return fail("this host checks no sounds");
            const std::optional<float> volume = host.loopVolume(step.text);
            if (!volume) return fail("it does not loop now");
            // The script's number and the float in use can differ by rounding, so about 0.005
            // either way is allowed: for 0.5, 0.504 passes and 0.51 fails.
            if (std::abs(*volume - step.seconds) > 0.005) {
                std::ostringstream saw;
                saw << "it loops at volume " << *volume;
                return fail(saw.str());
            }
            break;
        }
        case StepKind::Screenshot:
            if (!host.screenshot) return fail("this host takes no screenshots");
            if (auto error = host.screenshot(step.path)) return fail(*error);
            break;
        }
        // Reached only by steps that passed, since each failure returns from inside the switch.
        ++result.stepsRun;
    }
    return result;
}

} // namespace player
