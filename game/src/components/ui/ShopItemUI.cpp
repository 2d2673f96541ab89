/*
 * Fills a shop card from a catalog entry and announces that entry when its buy button is tapped.
 * Setup keeps the shared entry in data, shows the card and writes name, price, granted amount and
 * picture. BuyButton_Click then raises BuyCurrency_Event with that same entry, so a tap before the
 * first successful Setup announces nothing. Each widget pointer is checked for null before use, so
 * a card may lack parts.
 */
#include "game/components/ui/ShopItemUI.h"

#include <string>
#include <tuple>

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"
#include "game/components/ui/PriceText.h"

namespace game {

void ShopItemUI::Setup(std::shared_ptr<CatalogItemData> _data, const Item_SO* _itemData)
{
    // A null entry changes nothing: the slot keeps its former entry, texts and visibility.
    if (!_data) return;
    data = std::move(_data);
    gameObject().SetActive(true); // a slot is shown once it holds an entry
    if (itemNameTxt) itemNameTxt->text = data->itemName;

    using Codes = CommonData::BackendSetup;
    if (!data->itemPrice.empty()) {
        // Only the first price in the map's order is shown, even when an entry lists several.
        const auto& [code, price] = data->itemPrice.front();
        std::string label;
        if (code == Codes::RM) {
            if (buyButtonIcon) buyButtonIcon->gameObject().SetActive(false);
            // The price counts cents here: 499 reads 4.99 USD where the decimal separator is a
            // point.
            label = RealMoneyPriceText(price);
        } else {
            if (buyButtonIcon) {
                if (code == Codes::COIN) buyButtonIcon->sprite = coinSprite;
                else if (code == Codes::GEM) buyButtonIcon->sprite = gemSprite;
                // Shown again because an earlier real-money entry may have hidden it.
                buyButtonIcon->gameObject().SetActive(true);
            }
            label = PlainNumberText(price);
        }
        if (buyButtonLabel) {
            buyButtonLabel->text = label;
            // The price reads in the colour of the currency it is paid in, as the value does.
            const auto& colors = CommonData::CharacterSetup::itemColor();
            if (const auto tint = colors.find(code); tint != colors.end()) buyButtonLabel->color = tint->second;
        }

        // An entry that grants no currency keeps the value as it was.
        if (data->amountCurrency && !data->amountCurrency->empty() && itemValueTxt) {
            const auto& [grantedCode, amount] = data->amountCurrency->front();
            itemValueTxt->text = PlainNumberText(amount);
            const auto& colors = CommonData::CharacterSetup::itemColor();
            if (const auto tint = colors.find(grantedCode); tint != colors.end()) itemValueTxt->color = tint->second;
        }
    }
    if (_itemData && icon) icon->sprite = _itemData->icon;
}

void ShopItemUI::BuyButton_Click()
{
    if (!data) return;
    BuyCurrency_Event.Raise([this] { return std::tuple(data); });
}

void ShopItemUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(itemNameTxt);
    map.Remap(itemValueTxt);
    map.Remap(icon);
    map.Remap(buyButtonIcon);
    map.Remap(buyButtonLabel);
}

} // namespace game
