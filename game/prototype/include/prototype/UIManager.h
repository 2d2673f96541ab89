// The prototype arena's scale and title buttons: all four fighter models large or small, and
// the way back to the title screen.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace prototype {

class UIManager final : public engine::ComponentBase<UIManager> {
public:
    // The title screen is the first scene of the build.
    static constexpr int TITLE_SCENE_INDEX = 0;

    bool largeScale = false; // the last choice, for the record
    engine::GameObject* playerZephonar = nullptr;
    engine::GameObject* playerAlienGrommek = nullptr;
    engine::GameObject* computerZephonar = nullptr;
    engine::GameObject* computerAlienGrommek = nullptr;
    engine::Vector3 smallScZephon;
    engine::Vector3 largeScZephon;
    engine::Vector3 smallScGrommek;
    engine::Vector3 largeScGrommek;

    // Every model, hidden ones too, so that a character swap shows one already at this size.
    void LargeScale();
    void SmallScale();
    // Leaves the arena for the title screen once the frame ends.
    void ReLoadTitleScreen();

    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void ApplyScale(engine::Vector3 zephon, engine::Vector3 grommek);
};

} // namespace prototype
