// The title's own data: its catalog version, virtual currencies and catalog items.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

// Code → amount, in the order the title file lists them.
using CurrencyAmounts = std::vector<std::pair<std::string, std::uint32_t>>;

struct VirtualCurrency {
    std::string code;
    std::string name;
    std::int32_t initialBalance = 0;
};

struct CatalogBundle {
    std::optional<CurrencyAmounts> bundledCurrencies;
};

struct CatalogItem {
    std::string itemId;
    std::string displayName;
    std::vector<std::string> tags;
    CurrencyAmounts prices;
    // Present when the item is a bundle; its currencies may themselves be absent.
    std::optional<CatalogBundle> bundle;
    // How many the phone store may sell in one purchase ("MaxStoreQuantity"; 1 unless the
    // title allows more).
    std::int64_t maxStoreQuantity = 1;

    // The price in one code, if the item carries one.
    std::optional<std::uint32_t> PriceIn(std::string_view code) const;
};

// What a rewarded match against the bot, or a versus match against a player, pays
// ("matchRewards" in the title file).
struct MatchRewards {
    std::string currency = "CN";
    // Paid for a won match, while the account has won fewer than dailyWinCap rewarded matches
    // in the same UTC day.
    std::uint32_t perWin = 50;
    std::uint32_t dailyWinCap = 10;
    // Paid for a match played to its end and lost.
    std::uint32_t consolation = 0;
    // Paid for a won versus match, under the same daily cap; the bot's amount when unset.
    std::optional<std::uint32_t> versusPerWin;
    std::uint32_t VersusPerWin() const { return versusPerWin.value_or(perWin); }
};

// The calendar of ranked seasons ("seasons" in the title file): season 1 starts at `startsAt`
// and each lasts `lengthDays` UTC days, the next starting when one ends. A player's first rated
// match of a season starts its seasonal rating from the last one, with the deviation raised by
// `deviationIncrease` as Glicko raises it for a player away that long:
// sqrt(deviation² + increase²), never past a new player's.
struct SeasonCalendar {
    // 2027-01-04 00:00 UTC, in ms since the Unix epoch.
    std::int64_t startsAt = 1'799'020'800'000;
    std::uint32_t lengthDays = 28;
    double deviationIncrease = 100.0;
};

struct TitleData {
    std::string catalogVersion;
    std::vector<VirtualCurrency> currencies;
    std::vector<CatalogItem> items;
    MatchRewards matchRewards;
    SeasonCalendar seasons;

    const CatalogItem* FindItem(std::string_view itemId) const;
    const VirtualCurrency* FindCurrency(std::string_view code) const;
};

// Reads and checks a title document; nullopt with a message naming the faulty field.
std::optional<TitleData> ParseTitleData(std::string_view text, std::string* error);
std::optional<TitleData> LoadTitleData(const std::filesystem::path& file, std::string* error);

} // namespace backend
