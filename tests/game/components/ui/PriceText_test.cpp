#include "game/components/ui/PriceText.h"

#include <gtest/gtest.h>

using namespace game;

TEST(PriceText, RealMoneyReadsAsDollarsWithTwoDecimalsAndNoLeadingZero)
{
    struct Case {
        std::uint32_t cents;
        const char* text;
    };
    const Case cases[] = {{199, "1.99 USD"}, {100, "1.00 USD"}, {99, ".99 USD"}, {5, ".05 USD"}, {0, ".00 USD"},
        {499, "4.99 USD"}, {123456, "1234.56 USD"}, {4294967295u, "42949672.95 USD"}};
    for (const Case& c : cases) EXPECT_EQ(RealMoneyPriceText(c.cents), c.text) << c.cents;
}

TEST(PriceText, PlainNumbersHaveNoGroupingSeparators)
{
    EXPECT_EQ(PlainNumberText(0), "0");
    EXPECT_EQ(PlainNumberText(1500), "1500");
    EXPECT_EQ(PlainNumberText(4294967295u), "4294967295");
}
