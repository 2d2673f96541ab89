/*
 * Checks how prices become text: cents as dollars with the current locale's decimal separator, and
 * plain numbers as bare digits.
 */
#include "game/components/ui/PriceText.h"

#include <gtest/gtest.h>

#include <locale>

using namespace game;

TEST(PriceText, RealMoneyReadsAsDollarsWithTwoDecimalsAndNoLeadingZero)
{
    struct Case {
        std::uint32_t cents;
        const char* text;
    };
    // An amount below one dollar has no digit before the separator, yet its cents keep two places:
    // 5 gives .05. The last case is the largest 32-bit value.
    const Case cases[] = {{199, "1.99 USD"}, {100, "1.00 USD"}, {99, ".99 USD"}, {5, ".05 USD"}, {0, ".00 USD"},
        {499, "4.99 USD"}, {123456, "1234.56 USD"}, {4294967295u, "42949672.95 USD"}};
    for (const Case& c : cases) EXPECT_EQ(RealMoneyPriceText(c.cents), c.text) << c.cents;
}

namespace {
// A locale that writes decimals with a comma and groups thousands with a point.
struct CommaDecimals final : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: text that followed this locale fully would show 1500 as 1.500.
    std::string do_grouping() const override { return "\3"; }
};

// Makes the locale current for one test and puts the previous one back.
struct CurrentLocale {
    // std::locale::global returns the locale it replaces, so one call both switches and saves.
    explicit CurrentLocale(const std::locale& locale) : previous(std::locale::global(locale)) {}
    ~CurrentLocale() { std::locale::global(previous); }
    std::locale previous;
};
} // namespace

TEST(PriceText, RealMoneyUsesTheCurrentLocalesDecimalSeparatorWithoutGrouping)
{
    // The new locale takes ownership of the facet and deletes it, so there is no delete here.
    const CurrentLocale comma(std::locale(std::locale::classic(), new CommaDecimals));
    EXPECT_EQ(RealMoneyPriceText(199), "1,99 USD");
    EXPECT_EQ(RealMoneyPriceText(5), ",05 USD");
    EXPECT_EQ(RealMoneyPriceText(123456), "1234,56 USD");
    EXPECT_EQ(PlainNumberText(1500), "1500");
}

TEST(PriceText, PlainNumbersHaveNoGroupingSeparators)
{
    EXPECT_EQ(PlainNumberText(0), "0");
    EXPECT_EQ(PlainNumberText(1500), "1500");
    EXPECT_EQ(PlainNumberText(4294967295u), "4294967295");
}
