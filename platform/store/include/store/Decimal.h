// An exact decimal number (a count of units at a power-of-ten scale), for prices that must not
// pick up binary floating-point error: 1.99 stays 1.99 and 1.99 x 100 is exactly 199.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace store {

class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // units / 10^scale; a scale outside [0, kMaxScale] is clamped.
    constexpr Decimal(std::int64_t units, int scale)
        : units_(units)
        , scale_(scale < 0 ? 0 : (scale > kMaxScale ? kMaxScale : scale))
    {
    }
    static constexpr Decimal FromInteger(std::int64_t value) { return Decimal(value, 0); }

    // Plain decimal text: optional '-', digits, optionally '.' and more digits ("0.99", "120",
    // "-0.5"). Exponents, blanks, signs other than a leading '-' and overflow give nullopt.
    static std::optional<Decimal> Parse(std::string_view text);

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }

    // Exact product; nullopt when it does not fit.
    std::optional<Decimal> Multiply(std::int64_t factor) const;
    // Exact product, saturating at the range of the units; Multiply tells when that happens.
    Decimal operator*(std::int64_t factor) const;

    // The integer part, the fraction cut off toward zero (-1.5 gives -1).
    std::int64_t TruncateToInteger() const;

    // Digits at the scale the value carries ("1.90" stays "1.90").
    std::string ToString() const;

    // By value: 1.9 == 1.90.
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        const int c = Compare(a, b);
        return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

private:
    static int Compare(const Decimal& a, const Decimal& b);

    std::int64_t units_ = 0;
    int scale_ = 0;
};

} // namespace store
