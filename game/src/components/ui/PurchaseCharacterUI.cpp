/*
 * Offers one character for purchase, showing at most one of four buttons according to the catalog
 * entry's first price. Setup looks the entry up and keeps it in item, and a later tap raises
 * BuyCharacter_Event with that entry, leaving the purchase itself to the listeners.
 */
#include "game/components/ui/PurchaseCharacterUI.h"

#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"
#include "game/components/ui/PriceText.h"
#include "game/managers/UserManager.h"

namespace game {

namespace {

void Show(engine::GameObject* object, bool show)
{
    if (object) object->SetActive(show);
}

void SetText(engine::ui::Label* label, std::uint32_t value)
{
    if (label) label->text = PlainNumberText(value);
}

} // namespace

void PurchaseCharacterUI::Setup(bool _enable, const std::string& _id)
{
    gameObject().SetActive(_enable);
    // All four are hidden first, so a button from the previous character cannot stay beside the
    // new one.
    Show(buyWithCoinButton, false);
    Show(buyWithGemButton, false);
    Show(buyForFreeButton, false);
    Show(comingSoonButton, false);
    if (!_enable) return;

    item = UserManager::Get().GetCatalogItem(CommonData::ItemType::CHARACTER, _id);
    // A character without a catalog entry hides the whole panel again.
    if (!item) {
        gameObject().SetActive(false);
        return;
    }
    // An entry without a price offers nothing to tap: the panel stays shown and empty.
    if (item->itemPrice.empty()) return;

    using Codes = CommonData::BackendSetup;
    const auto& [code, price] = item->itemPrice.front();
    if (code == Codes::COIN) {
        // A price of 0 in coins or gems leads to the same free button, whose caption is left
        // alone; a coin price of 250 shows the coin button with 250.
        Show(price != 0 ? buyWithCoinButton : buyForFreeButton, true);
        if (price != 0) SetText(buyWithCoinText, price);
    } else if (code == Codes::GEM) {
        Show(price != 0 ? buyWithGemButton : buyForFreeButton, true);
        if (price != 0) SetText(buyWithGemText, price);
    } else if (code == Codes::COMING_SOON) {
        Show(comingSoonButton, true);
    }
}

void PurchaseCharacterUI::BuyWithCurrencyButton_Click()
{
    if (!item) return;
    BuyCharacter_Event.Raise([this] { return std::tuple(item); });
}

void PurchaseCharacterUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(buyWithCoinButton);
    map.Remap(buyWithCoinText);
    map.Remap(buyWithGemButton);
    map.Remap(buyWithGemText);
    map.Remap(buyForFreeButton);
    map.Remap(comingSoonButton);
}

} // namespace game
