// Reading the title file, refusing anything the service could not serve correctly.
#include "backend/TitleData.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace backend {
namespace {

using Json = nlohmann::ordered_json;

// One store purchase never grants more than this many of a product.
constexpr std::int64_t kMaxStoreQuantity = 100;

// Thrown by the readers below to give up on the whole document at the first thing wrong with it.
// It is not a std::exception, so ParseTitleData can tell it from the JSON library's errors and
// pass its text on unchanged.
struct Fault {
    std::string text;
};

// The pointer leads into object and lives no longer than it. A key whose value is null counts as
// present, so it meets the type check of its reader instead of being taken as missing.
const Json* Member(const Json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// An optional string that is missing comes back empty, just like one written as "". Required
// covers presence alone, so callers that need text check for emptiness themselves.
std::string RequireString(const Json& object, const char* key, const std::string& where, bool required)
{
    const Json* value = Member(object, key);
    if (!value) {
        if (required) throw Fault{where + "." + key + " is missing"};
        return {};
    }
    if (!value->is_string()) throw Fault{where + "." + key + " must be a string"};
    return value->get<std::string>();
}

// Amounts keep the order in which the file lists them. A number written with a fraction, such as
// 5.0, is refused, since the parser does not hold it as an integer.
CurrencyAmounts ReadAmounts(const Json& object, const std::string& where)
{
    if (!object.is_object()) throw Fault{where + " must be an object of currency code to amount"};
    CurrencyAmounts amounts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Json& v = it.value();
        // The sign is tested on numbers held as signed; unsigned ones go straight to the upper
        // limit. Past both tests the value fits 32 bits, so the cast below loses nothing.
        if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<std::int64_t>() < 0)
            || v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
            throw Fault{where + "." + it.key() + " must be an unsigned 32-bit number"};
        if (it.key().empty()) throw Fault{where + " holds an empty currency code"};
        amounts.emplace_back(it.key(), static_cast<std::uint32_t>(v.get<std::uint64_t>()));
    }
    return amounts;
}

// A missing key gives the fallback, which is not checked against the range. Zero is accepted here,
// so a caller that cannot use it must refuse it, as ReadSeasons does for lengthDays.
std::uint32_t ReadCount(const Json& object, const char* key, std::uint32_t fallback, const std::string& where)
{
    const Json* value = Member(object, key);
    if (!value) return fallback;
    if (!value->is_number_integer() || (!value->is_number_unsigned() && value->get<std::int64_t>() < 0)
        || value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw Fault{where + "." + key + " must be a number from 0 to 2147483647"};
    return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

// Starts from the defaults in MatchRewards and replaces those the file names. A default currency
// is held to the same rule as a written one: if the title does not list it, even an empty
// matchRewards object is refused.
MatchRewards ReadMatchRewards(const Json& object, const std::set<std::string>& codes)
{
    const std::string where = "title.matchRewards";
    if (!object.is_object()) throw Fault{where + " must be an object"};
    MatchRewards rewards;
    if (Member(object, "currency")) rewards.currency = RequireString(object, "currency", where, true);
    // A reward in a currency the title does not keep would be lost on the way.
    if (!codes.count(rewards.currency)) throw Fault{where + ".currency " + rewards.currency + " is not a currency of the title"};
    rewards.perWin = ReadCount(object, "perWin", rewards.perWin, where);
    rewards.dailyWinCap = ReadCount(object, "dailyWinCap", rewards.dailyWinCap, where);
    rewards.consolation = ReadCount(object, "consolation", rewards.consolation, where);
    // Assigned only when the key is there, so a title that leaves it out keeps the default of
    // MatchRewards instead of getting 0.
    if (Member(object, "versusPerWin")) rewards.versusPerWin = ReadCount(object, "versusPerWin", 0, where);
    return rewards;
}

// "YYYY-MM-DD" as the start of that UTC day, in ms since the Unix epoch.
std::int64_t ReadUtcDate(const Json& object, const char* key, std::int64_t fallback, const std::string& where)
{
    const Json* value = Member(object, key);
    if (!value) return fallback;
    const std::string fault = where + "." + key + " must be a date written YYYY-MM-DD";
    if (!value->is_string()) throw Fault{fault};
    const std::string text = value->get<std::string>();
    unsigned y = 0, m = 0, d = 0;
    char tail = 0;
    // The trailing %c catches text left over after the day: "2024-01-5x" has ten characters but
    // yields four conversions, not three, and is refused.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &tail) != 3 || y < 1970 || y > 9999)
        throw Fault{fault};
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(y)), std::chrono::month(m), std::chrono::day(d)};
    // The pattern lets through days the calendar lacks; this check refuses 2023-02-29 and month
    // 13.
    if (!date.ok()) throw Fault{fault};
    // 1970-01-02 gives 86400000, one day of milliseconds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::sys_days(date).time_since_epoch()).count();
}

SeasonCalendar ReadSeasons(const Json& object)
{
    const std::string where = "title.seasons";
    if (!object.is_object()) throw Fault{where + " must be an object"};
    SeasonCalendar seasons;
    seasons.startsAt = ReadUtcDate(object, "startDate", seasons.startsAt, where);
    seasons.lengthDays = ReadCount(object, "lengthDays", seasons.lengthDays, where);
    // Tested after the fallback is applied, so the default length has to meet the same limits.
    if (seasons.lengthDays < 1 || seasons.lengthDays > 366) throw Fault{where + ".lengthDays must be a number from 1 to 366"};
    if (const Json* increase = Member(object, "deviationIncrease")) {
        // The range is written as a negated "inside" test, so a value that compares false with
        // everything, like NaN, would be refused too. Whole numbers and fractions are both
        // accepted.
        if (!increase->is_number() || !(increase->get<double>() >= 0.0 && increase->get<double>() <= 350.0))
            throw Fault{where + ".deviationIncrease must be a number from 0 to 350"};
        seasons.deviationIncrease = increase->get<double>();
    }
    return seasons;
}

// Currencies are read before items and match rewards because both check their codes against the
// set gathered here. The first fault ends the reading, so no partly filled title gets out.
TitleData Read(const Json& root)
{
    if (!root.is_object()) throw Fault{"the title document must be a JSON object"};
    TitleData title;
    title.catalogVersion = RequireString(root, "catalogVersion", "title", true);
    if (title.catalogVersion.empty()) throw Fault{"title.catalogVersion must not be empty"};

    const Json* currencies = Member(root, "currencies");
    if (!currencies || !currencies->is_array()) throw Fault{"title.currencies must be an array"};
    std::set<std::string> codes;
    for (std::size_t i = 0; i < currencies->size(); ++i) {
        const Json& c = (*currencies)[i];
        const std::string where = "currencies[" + std::to_string(i) + "]";
        if (!c.is_object()) throw Fault{where + " must be an object"};
        VirtualCurrency currency;
        currency.code = RequireString(c, "code", where, true);
        currency.name = RequireString(c, "name", where, false);
        if (currency.code.empty()) throw Fault{where + ".code must not be empty"};
        // insert reports false for a code already in the set. Unique codes let FindCurrency stop
        // at its first match.
        if (!codes.insert(currency.code).second) throw Fault{where + ".code " + currency.code + " is listed twice"};
        if (const Json* b = Member(c, "initialBalance")) {
            // A number beyond the signed 64-bit range turns negative when read this way,
            // 18446744073709551615 becoming -1, so the first test refuses it.
            if (!b->is_number_integer() || b->get<std::int64_t>() < 0
                || b->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
                throw Fault{where + ".initialBalance must be a number from 0 to 2147483647"};
            currency.initialBalance = b->get<std::int32_t>();
        }
        title.currencies.push_back(std::move(currency));
    }

    const Json* items = Member(root, "items");
    if (!items || !items->is_array()) throw Fault{"title.items must be an array"};
    std::set<std::string> ids;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& j = (*items)[i];
        const std::string where = "items[" + std::to_string(i) + "]";
        if (!j.is_object()) throw Fault{where + " must be an object"};
        CatalogItem item;
        item.itemId = RequireString(j, "ItemId", where, true);
        if (item.itemId.empty()) throw Fault{where + ".ItemId must not be empty"};
        // Item ids are kept unique for FindItem in the same way as the currency codes.
        if (!ids.insert(item.itemId).second) throw Fault{where + ".ItemId " + item.itemId + " is listed twice"};
        item.displayName = RequireString(j, "DisplayName", where, false);
        if (const Json* tags = Member(j, "Tags")) {
            if (!tags->is_array()) throw Fault{where + ".Tags must be an array of strings"};
            for (const Json& t : *tags) {
                if (!t.is_string()) throw Fault{where + ".Tags must be an array of strings"};
                item.tags.push_back(t.get<std::string>());
            }
        }
        if (const Json* prices = Member(j, "VirtualCurrencyPrices"))
            item.prices = ReadAmounts(*prices, where + ".VirtualCurrencyPrices");
        if (const Json* bundle = Member(j, "Bundle")) {
            if (!bundle->is_object()) throw Fault{where + ".Bundle must be an object"};
            // Created before its contents are looked at, so an empty Bundle object still makes the
            // item a bundle, one whose bundledCurrencies stay unset.
            item.bundle.emplace();
            if (const Json* granted = Member(*bundle, "BundledVirtualCurrencies")) {
                item.bundle->bundledCurrencies = ReadAmounts(*granted, where + ".Bundle.BundledVirtualCurrencies");
                // Granting a currency the title does not keep would be lost on the way.
                for (const auto& [code, amount] : *item.bundle->bundledCurrencies)
                    if (!codes.count(code))
                        throw Fault{where + ".Bundle.BundledVirtualCurrencies." + code + " is not a currency of the title"};
            }
        }
        if (const Json* quantity = Member(j, "MaxStoreQuantity")) {
            if (!quantity->is_number_integer() || quantity->get<std::int64_t>() < 1 || quantity->get<std::int64_t>() > kMaxStoreQuantity)
                throw Fault{where + ".MaxStoreQuantity must be a number from 1 to " + std::to_string(kMaxStoreQuantity)};
            item.maxStoreQuantity = quantity->get<std::int64_t>();
        }
        title.items.push_back(std::move(item));
    }
    if (const Json* rewards = Member(root, "matchRewards")) title.matchRewards = ReadMatchRewards(*rewards, codes);
    if (const Json* seasons = Member(root, "seasons")) title.seasons = ReadSeasons(*seasons);
    return title;
}

} // namespace

// No price in the currency gives nullopt, which is not the same as a listed price of 0; callers
// must keep the two apart.
std::optional<std::uint32_t> CatalogItem::PriceIn(std::string_view code) const
{
    for (const auto& [c, amount] : prices)
        if (c == code) return amount;
    return std::nullopt;
}

// The pointer leads into items, so it holds only as long as this TitleData lives and its items are
// not changed. An unknown id gives null.
const CatalogItem* TitleData::FindItem(std::string_view itemId) const
{
    for (const auto& item : items)
        if (item.itemId == itemId) return &item;
    return nullptr;
}

// As with FindItem, the pointer belongs to this TitleData, and an unknown code gives null.
const VirtualCurrency* TitleData::FindCurrency(std::string_view code) const
{
    for (const auto& c : currencies)
        if (c.code == code) return &c;
    return nullptr;
}

// Both kinds of failure end in nullopt, so callers see no exception from a malformed document. On
// success error is left as it was.
std::optional<TitleData> ParseTitleData(std::string_view text, std::string* error)
{
    try {
        return Read(Json::parse(text));
    } catch (const Fault& fault) {
        if (error) *error = fault.text;
    } catch (const std::exception& e) {
        if (error) *error = std::string("the title document is not valid JSON: ") + e.what();
    }
    return std::nullopt;
}

std::optional<TitleData> LoadTitleData(const std::filesystem::path& file, std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open the title file " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The reason is collected here first so that the file's name can be put before it, and so that
    // parsing works the same when the caller passes no error.
    std::string why;
    auto title = ParseTitleData(text.str(), &why);
    if (!title && error) *error = file.string() + ": " + why;
    return title;
}

} // namespace backend
