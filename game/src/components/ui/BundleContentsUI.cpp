// Showing the rest of a bundle.
#include "game/components/ui/BundleContentsUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"
#include "game/components/ui/PriceText.h"
#include "game/components/ui/ShopItemUI.h"

namespace game {

namespace {

std::string CurrencyName(const std::string& code)
{
    using Codes = CommonData::BackendSetup;
    if (code == Codes::COIN) return "COINS";
    if (code == Codes::GEM) return "GEMS";
    // Any other code is shown unchanged.
    return code;
}

std::string Hex(const engine::Color& c)
{
    // Clamping first keeps each channel to two hex digits: 0.5 becomes 127.5, rounds to 128 and
    // prints as 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b));
}

} // namespace

// Joins the entries after the first in the container's own order, so three entries give two "+
// amount name" parts with a space between; a single entry gives an empty string.
std::string BundleContentsUI::Text(const UserManagerData::CatalogItemData& _entry)
{
    if (!_entry.amountCurrency) return {};
    std::string text;
    bool first = true;
    const auto& colors = CommonData::CharacterSetup::itemColor();
    for (const auto& [code, amount] : *_entry.amountCurrency) {
        if (std::exchange(first, false)) continue; // the card's value shows it
        const std::string words = "+ " + PlainNumberText(amount) + " " + CurrencyName(code);
        const auto tint = colors.find(code);
        // A code without a tint goes in plain, with no color tag.
        text += (text.empty() ? "" : " ") + (tint == colors.end() ? words : "<color=" + Hex(tint->second) + ">" + words + "</color>");
    }
    return text;
}

void BundleContentsUI::Update(float deltaTime)
{
    (void)deltaTime;
    const UserManagerData::CatalogItemData* entry = slot && slot->data ? slot->data.get() : nullptr;
    // Compares addresses only, so the text is rebuilt when the slot points at another entry.
    // Without a label shown_ stays unchanged, and the text is still written once there is one.
    if (entry == shown_ || !label) return;
    shown_ = entry;
    label->text = entry ? Text(*entry) : std::string();
}

void BundleContentsUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(slot);
    map.Remap(label);
}

} // namespace game
