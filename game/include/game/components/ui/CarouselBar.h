// The mechanics both carousels share: the strip's layout, the buttons copied from the template,
// following the scroll position, clamped steps, the snap that centres the selected button and
// the selection pipeline that announces it.
//
// A bar keeps its own button template, button list and channel under its own names, and hands
// them over through three hooks, which the base reaches as a friend:
//   Button*& TemplateButton();  std::vector<Button*>& ButtonList();
//   void Announce(const std::string& _id);   // raises the bar's channel
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"
#include "game/components/ui/CarouselGeometry.h"

namespace game {

template <class Bar, class Button>
class CarouselBar : public SubscribingComponent {
public:
    engine::ui::ScrollRect* scrollRect = nullptr;
    engine::ui::RectTransform* container = nullptr;    // the visible area; only its width counts
    engine::ui::RectTransform* objContainer = nullptr; // the scroll content, with a HorizontalLayoutGroup
    int currentCharIndex = -1;
    bool forceMoving = false;
    engine::Vector2 buttonSize;
    float buttonContainerGap = 0.0f;

    // Position of the first button named _id; 0 when none is.
    int GetCharcterIndex(const std::string& _id) const
    {
        const auto& buttons = Buttons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->gameObject().name() == _id) return static_cast<int>(i);
        return 0;
    }

    // Follows the scroll position: selects the button the strip has been dragged onto.
    void CharacterSelectMove()
    {
        if (forceMoving || !objContainer) return;
        const float step = carousel::ButtonStep(buttonSize, buttonContainerGap);
        const int candidate = carousel::IndexAt(
            objContainer->transform().localPosition().x, step, static_cast<int>(Buttons().size()));
        if (candidate < 0 || candidate == currentCharIndex) return;
        currentCharIndex = candidate;
        ClickButton(currentCharIndex);
    }

    // Steps the selection by _index buttons, clamped to the strip.
    void CharacterSelectMoveByIndex(int _index)
    {
        if (forceMoving || Buttons().empty()) return;
        currentCharIndex = carousel::ClampIndex(currentCharIndex + _index, static_cast<int>(Buttons().size()));
        ClickButton(currentCharIndex);
    }

    // Pulls the selected button to the centre over SNAP_SECONDS.
    void ForceCharacterSelectMove()
    {
        if (!objContainer) return;
        forceMoving = true;
        const std::uint64_t generation = ++snapGeneration_;
        const float target = carousel::CentredX(currentCharIndex, carousel::ButtonStep(buttonSize, buttonContainerGap));
        engine::Handle<CarouselBar> bar(this);
        engine::Tweens::DOLocalMoveX(objContainer->transform(), target, carousel::SNAP_SECONDS)
            .OnComplete([bar, generation] {
                CarouselBar* self = bar.Get();
                if (!self || generation != self->snapGeneration_) return;
                self->forceMoving = false;
                if (self->scrollRect) self->scrollRect->StopMovement();
            });
    }

    void RemapReferences(const engine::ReferenceMap& map) override
    {
        map.Remap(scrollRect);
        map.Remap(container);
        map.Remap(objContainer);
        map.Remap(Self().TemplateButton());
        for (auto& button : Self().ButtonList()) map.Remap(button);
    }

protected:
    CarouselBar() = default;
    CarouselBar(const CarouselBar&) = default;

    // Whether the strip has the parts it is built from; logs what is missing when not.
    bool HasItsParts(const char* barName, const char* templateName)
    {
        if (container && objContainer && Self().TemplateButton()) return true;
        engine::Debug::LogError(std::string(barName) + " on '" + gameObject().Path() + "' needs its container, objContainer and "
            + templateName + "; the strip stays as it is");
        return false;
    }

    // Destroys every button under the content (never the template) and forgets them.
    void ClearStrip()
    {
        const engine::GameObject& templateObject = Self().TemplateButton()->gameObject();
        for (const auto& child : objContainer->gameObject().children())
            if (child.get() != &templateObject) engine::Object::Destroy(*child);
        Self().ButtonList().clear();
    }

    // Reads the visible width and the template's size, and pads both ends so that button 0
    // stands in the centre when the content rests at local x 0.
    void TakeLayout()
    {
        const auto* templateRect = Self().TemplateButton()->gameObject().template GetComponent<engine::ui::RectTransform>();
        buttonSize = templateRect ? templateRect->size() : engine::Vector2{};
        if (auto* layout = Layout()) {
            const int padding = carousel::EdgePadding(container->size().x, buttonSize.x);
            layout->padding.left = padding;
            layout->padding.right = padding;
            buttonContainerGap = layout->spacing;
        }
    }

    // Starts filling the strip again: the buttons under the content are kept, in their order,
    // to be handed out by NextButton; everything else under it but the template is destroyed.
    void BeginStrip()
    {
        const engine::GameObject& templateObject = Self().TemplateButton()->gameObject();
        reusable_.clear();
        nextReusable_ = 0;
        for (const auto& child : objContainer->gameObject().children()) {
            if (child.get() == &templateObject || child->destroyRequested()) continue;
            if (Button* button = child->template GetComponent<Button>())
                reusable_.push_back(button);
            else
                engine::Object::Destroy(*child);
        }
        Self().ButtonList().clear();
    }

    // The next button of the strip, named _id and shown: a kept one while there are any, then
    // a new copy of the template; null when a copy carries no button.
    Button* NextButton(const std::string& _id)
    {
        if (nextReusable_ == reusable_.size()) return AddButton(_id);
        Button* button = reusable_[nextReusable_++];
        button->gameObject().SetName(_id);
        button->gameObject().SetActive(true);
        Self().ButtonList().push_back(button);
        return button;
    }

    // Destroys the kept buttons that were not handed out again.
    void EndStrip()
    {
        for (std::size_t i = nextReusable_; i < reusable_.size(); ++i) engine::Object::Destroy(reusable_[i]->gameObject());
        reusable_.clear();
        nextReusable_ = 0;
    }

    // A shown copy of the template at the end of the strip, named _id; null when the copy
    // carries no button.
    Button* AddButton(const std::string& _id)
    {
        engine::GameObject& copy = engine::Object::Instantiate(Self().TemplateButton()->gameObject(), &objContainer->gameObject());
        copy.SetName(_id);
        copy.SetActive(true);
        Button* button = copy.template GetComponent<Button>();
        if (button) Self().ButtonList().push_back(button);
        return button;
    }

    // Lays the new row out now, so the scroll bounds hold from this frame on.
    void LayOut()
    {
        if (auto* layout = Layout()) layout->SetLayoutHorizontal();
    }

    // Selects button `index` as a tap would, but without going through the buttons' channel.
    void SelectDirectly(int index)
    {
        const Payload obj{Buttons()[static_cast<std::size_t>(index)]->gameObject().name()};
        Select(&obj);
    }

    // Every selection ends here: obj[0] is the chosen button's name.
    void Select(const Payload* obj)
    {
        const auto chosen = Button::Select_Event.Read(obj);
        if (!chosen) return;
        const std::string& id = chosen.template get<0>();
        currentCharIndex = GetCharcterIndex(id);
        ForceCharacterSelectMove();
        Self().Announce(id);
    }

private:
    Bar& Self() { return static_cast<Bar&>(*this); }
    const std::vector<Button*>& Buttons() const { return const_cast<CarouselBar*>(this)->Self().ButtonList(); }
    engine::ui::HorizontalLayoutGroup* Layout() const
    {
        return objContainer->gameObject().template GetComponent<engine::ui::HorizontalLayoutGroup>();
    }
    void ClickButton(int index) { Buttons()[static_cast<std::size_t>(index)]->SelectClick(); }

    // Only the latest snap ends the snapping state: an earlier tween still running when a new
    // one starts must not let the strip re-select from a half-way position.
    std::uint64_t snapGeneration_ = 0;
    // Between BeginStrip and EndStrip: the buttons the strip had, and how many went out again.
    std::vector<Button*> reusable_;
    std::size_t nextReusable_ = 0;
};

} // namespace game
