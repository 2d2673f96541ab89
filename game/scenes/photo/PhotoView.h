// The photo scene's root view: the character chosen in the menu, shown in its first pose with
// its name, the pose's icon and name and its showcase model, and the way back to the menu.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace game {

class PhotoView final : public engine::ComponentBase<PhotoView> {
public:
    engine::ui::Label* charNameLabel = nullptr;
    engine::ui::Label* poseNameLabel = nullptr;
    engine::ui::Image* poseIcon = nullptr;
    engine::Transform* modelContainer = nullptr;

    // Fills the view from the player state's chosen character; with none, names nobody.
    void Setup();
    // Bound to the back button.
    void ReturnMenu_Click();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
};

} // namespace game
