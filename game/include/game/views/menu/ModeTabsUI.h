// The card's two mode tabs (COMBAT: the character carousel, PHOTO: the pose carousel) show
// which one is selected: the selected tab stands lit with a bar under it, the other dimmed.
// The selection follows whichever carousel the selection screen shows.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

class ModeTabsUI final : public engine::ComponentBase<ModeTabsUI> {
public:
    struct Tab {
        engine::ui::Image* face = nullptr;     // tinted lit or dimmed
        engine::GameObject* marker = nullptr;  // the bar under the selected tab
        engine::GameObject* carousel = nullptr; // shown while this tab is selected
    };
    Tab combat;
    Tab photo;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override { Refresh(); }
    void Update(float) override { Refresh(); }

private:
    void Refresh();
};

} // namespace game
