// The price panel on a locked character's card: one of buy with coins, buy with gems, get for
// free or coming soon, chosen by the first price of the character's catalog entry. A buy tap
// hands the entry on through BuyCharacter_Event.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "game/common/CustomEvent.h"
#include "game/managers/UserManagerData.h"

namespace game {

class PurchaseCharacterUI final : public engine::ComponentBase<PurchaseCharacterUI> {
public:
    using CatalogItemData = UserManagerData::CatalogItemData;

    engine::GameObject* buyWithCoinButton = nullptr;
    engine::ui::Label* buyWithCoinText = nullptr;
    engine::GameObject* buyWithGemButton = nullptr;
    engine::ui::Label* buyWithGemText = nullptr;
    engine::GameObject* buyForFreeButton = nullptr;
    engine::GameObject* comingSoonButton = nullptr;
    // The catalog entry on display; the player state's catalog owns it with us.
    std::shared_ptr<CatalogItemData> item;

    // Payload: element 0 `item` itself (std::shared_ptr<UserManagerData::CatalogItemData>).
    static inline EventChannel<PurchaseCharacterUI, std::shared_ptr<CatalogItemData>> BuyCharacter_Event;

    // Redraws the panel for the character _id; _enable is true exactly when it is not owned.
    void Setup(bool _enable, const std::string& _id);
    // The tap handler of the buy buttons.
    void BuyWithCurrencyButton_Click();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

} // namespace game
