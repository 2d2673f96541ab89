/*
 * Checks the text that lists what a catalog entry gives beyond its first currency, once with the
 * tags stripped and once for the colour tag itself.
 */
#include "game/components/ui/BundleContentsUI.h"

#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "game/managers/UserManager.h"

namespace {

using Entry = game::UserManagerData::CatalogItemData;
using Amounts = game::OrderedMap<std::string, std::uint32_t>;

struct ContentsCase {
    std::optional<Amounts> granted;
    std::string shown; // tags removed
};

std::string Plain(const std::string& text)
{
    std::string plain;
    for (const auto& run : engine::ui::ParseRichText(text, {1, 1, 1, 1})) plain += run.text;
    return plain;
}

TEST(BundleContentsUI, ShowsWhatAnEntryGivesAfterItsFirstCurrencyEachInItsColour)
{
    // The order of the amounts decides what is left out: with GM first, its 50 is skipped and CN's
    // 1000 shown. A single currency or no amounts give an empty text.
    const ContentsCase cases[] = {
        {Amounts{{"CN", 5000}, {"GM", 200}}, "+ 200 GEMS"},
        {Amounts{{"GM", 50}, {"CN", 1000}}, "+ 1000 COINS"},
        {Amounts{{"CN", 2500}}, ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        Entry entry;
        entry.amountCurrency = c.granted;
        const std::string text = game::BundleContentsUI::Text(entry);
        EXPECT_EQ(Plain(text), c.shown) << text;
        if (!c.shown.empty()) EXPECT_NE(text.find("<color=#"), std::string::npos) << text; // tinted
    }
}

} // namespace
