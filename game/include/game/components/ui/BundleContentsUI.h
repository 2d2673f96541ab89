// What a shop card's entry gives beyond the amount its value shows: a bundle of coins and gems
// shows its first currency as every card does, and here the rest ("+ 200 GEMS"), each in its
// currency's colour, so the player sees all a bundle holds before buying it.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "game/managers/UserManagerData.h"

namespace game {

class ShopItemUI;

class BundleContentsUI final : public engine::ComponentBase<BundleContentsUI> {
public:
    ShopItemUI* slot = nullptr;
    engine::ui::Label* label = nullptr;

    // The words for what an entry grants after its first currency; empty when nothing more.
    static std::string Text(const UserManagerData::CatalogItemData& _entry);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;

private:
    const UserManagerData::CatalogItemData* shown_ = nullptr;
};

} // namespace game
