// Exact prices: the hundredths the backend is sent must never pick up floating-point error.
#include "store/Decimal.h"

#include <gtest/gtest.h>

using store::Decimal;

// Checks that prices are parsed, printed, compared and multiplied without rounding, and that bad
// text or an overflow gives an empty result instead of a wrong number.
TEST(Decimal, PriceTimesHundredIsCutTowardZero)
{
    struct Case {
        const char* price;
        std::int64_t hundredths;
    };
    // -1.999 times 100 is -199.9 and becomes -199; rounding down would give -200.
    const Case cases[] = {{"1.99", 199}, {"0.999", 99}, {"120", 12000}, {"4.99", 499}, {"0.01", 1}, {"0.009", 0}, {"-1.999", -199}};
    for (const auto& c : cases) {
        auto price = Decimal::Parse(c.price);
        ASSERT_TRUE(price) << c.price;
        EXPECT_EQ((*price * 100).TruncateToInteger(), c.hundredths) << c.price;
    }
}

TEST(Decimal, TextComesBackAsWritten)
{
    // "1.90" keeps its trailing zero, so the scale is kept as written.
    for (const char* text : {"1.99", "0.999", "120", "0", "0.05", "1.90", "-0.5", "9223372036854775807"}) {
        auto value = Decimal::Parse(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->ToString(), text);
    }
}

TEST(Decimal, RejectsTextThatIsNotAPlainDecimal)
{
    // 9223372036854775808 is one more than a signed 64-bit integer holds, and the last text has 19
    // decimal places.
    for (const char* text : {"", "-", ".5", "1.", "1..2", "1e3", " 1", "1 ", "+1", "1,99", "abc", "9223372036854775808", "0.1234567890123456789"}) {
        EXPECT_FALSE(Decimal::Parse(text)) << text;
    }
}

TEST(Decimal, ComparesByValueWhateverTheScale)
{
    EXPECT_EQ(*Decimal::Parse("1.9"), *Decimal::Parse("1.90"));
    EXPECT_LT(*Decimal::Parse("0.999"), *Decimal::Parse("1"));
    EXPECT_GT(*Decimal::Parse("120"), *Decimal::Parse("119.99"));
    EXPECT_LT(*Decimal::Parse("-0.01"), Decimal());
}

TEST(Decimal, MultiplicationThatOverflowsIsReported)
{
    // In hundredths this is 9223372036854775807, the largest signed 64-bit value.
    const Decimal big = *Decimal::Parse("92233720368547758.07");
    EXPECT_FALSE(big.Multiply(100));
    EXPECT_EQ(big.Multiply(1), big);
    EXPECT_EQ(Decimal::FromInteger(3).Multiply(-2), Decimal::FromInteger(-6));
}
