// Tap and drag recognition.
#include "player/input/PointerInput.h"

#include <cctype>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "input/ScreenHit.h"
#include "player/store/DialogLayer.h"

namespace player {

// Turns a pointer's press, move and release into button clicks or scroll drags, and sends typed
// text to the input field focused by the last tap. A press records its position and marks the
// usable button under it; travelling kDragThreshold pixels or more makes the gesture a drag until
// the next press, and Release clicks only if that never happened. Move and Release do nothing
// unless a Press came first. Buttons, scroll views and fields are held as handles and fetched
// again at each use, so every use tests for null.
void PointerInput::Press(engine::Vector2 p)
{
    pressed_ = true;
    moved_ = false;
    pressAt_ = last_ = p;
    dragged_ = {};
    Unhold();
    // The gesture is already recorded at this point, so with a dialog open no button lights up but
    // Release can still pass the tap to the dialog.
    if (dialog_ && dialog_->open()) return;
    if (engine::ui::Button* button = HitAtScreen(engine_, p, width_, height_).button(); button && button->IsInteractable()) {
        button->pressed = true;
        held_ = engine::Handle<engine::ui::Button>(button);
    }
}

void PointerInput::Unhold()
{
    if (engine::ui::Button* button = held_.Get()) button->pressed = false;
    held_ = {};
}

void PointerInput::Move(engine::Vector2 p)
{
    if (!pressed_) return;
    // Distance is measured from the press point, so slow creeping adds up. Returning early leaves
    // last_ at the press point, and the first drag delta therefore includes the whole threshold
    // distance.
    if (!moved_ && std::hypot(p.x - pressAt_.x, p.y - pressAt_.y) < kDragThreshold) return;
    if (!moved_) {
        moved_ = true;
        Unhold(); // a drag, not a tap
        if (dialog_ && dialog_->open()) return;
        // Tests the press point, since p may already lie over a different view.
        const ScreenHit hit = HitAtScreen(engine_, pressAt_, width_, height_);
        engine::ui::ScrollRect* view = hit.scrollView();
        if (view && view->isActiveAndEnabled()) {
            view->OnBeginDrag();
            if (view->dragging()) dragged_ = engine::Handle<engine::ui::ScrollRect>(view);
            pixelsPerUnit_ = hit.pixelsPerUnit;
        }
    }
    if (engine::ui::ScrollRect* view = dragged_.Get()) {
        // Screen pixels (y down) to the content's local units (y up).
        engine::Vector2 delta{(p.x - last_.x) / pixelsPerUnit_, -(p.y - last_.y) / pixelsPerUnit_};
        // With 2 pixels per unit, moving 10 pixels down gives -5; a parent scale of 0.5 turns that
        // into -10 content units. A zero scale is skipped to avoid dividing by zero.
        if (view->content) {
            const engine::Vector2 s = view->content->ParentScale();
            if (s.x != 0.0f) delta.x /= s.x;
            if (s.y != 0.0f) delta.y /= s.y;
        }
        view->OnDrag(delta);
    }
    last_ = p;
}

void PointerInput::Release(engine::Vector2 p)
{
    if (!pressed_) return;
    pressed_ = false;
    Unhold();
    // If the handle yields null here, the moved_ test below still keeps the drag from ending in a
    // click.
    if (engine::ui::ScrollRect* view = dragged_.Get()) {
        view->OnEndDrag();
        dragged_ = {};
        return;
    }
    if (moved_) return; // a drag over nothing that scrolls
    if (dialog_ && dialog_->Tap(p)) return;
    engine::ui::Button* button = HitAtScreen(engine_, p, width_, height_).button();
    if (button) button->Click();
    FocusAfterTap(button);
}

// Must run after Click, because it reads whether the field is focused as a result. A tap on
// anything else leaves field null, which unfocuses the previous one.
void PointerInput::FocusAfterTap(engine::ui::Button* tapped)
{
    auto* field = tapped ? tapped->gameObject().GetComponent<engine::ui::InputField>() : nullptr;
    engine::ui::InputField* previous = focused_.Get();
    if (previous && previous != field) previous->SetFocused(false);
    focused_ = field && field->focused() ? engine::Handle<engine::ui::InputField>(field) : engine::Handle<engine::ui::InputField>();
}

bool PointerInput::typing() const
{
    const engine::ui::InputField* field = focused_.Get();
    return field && field->isActiveAndEnabled();
}

bool PointerInput::Text(const char* typed)
{
    engine::ui::InputField* field = focused_.Get();
    // typing() also covers a null handle, so field can be used below.
    if (!typing()) return false;
    field->Type(typed);
    return true;
}

bool PointerInput::Backspace()
{
    engine::ui::InputField* field = focused_.Get();
    if (!typing()) return false;
    field->Backspace();
    return true;
}

bool PointerInput::Key(char key)
{
    if (dialog_ && dialog_->open()) return false;
    if (typing()) return false;
    int move = -1;
    switch (std::tolower(static_cast<unsigned char>(key))) {
    case '1': case 'q': move = 0; break;
    case '2': case 'w': move = 1; break;
    case '3': case 'e': move = 2; break;
    default: return false;
    }
    engine::GameObject* object = FindShownByName(engine_, kMoveButtons[move]);
    auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
    return button && button->Click();
}

} // namespace player
