// Exact decimal arithmetic on int64 units, widened to 128 bits where a step could overflow.
#include "store/Decimal.h"

#include <limits>

namespace store {
namespace {

// Parses, multiplies, compares and prints decimals held as int64 units with a count of fraction
// digits, so 0.99 is 99 units at scale 2. Steps that could overflow run in this wider type and are
// checked before they are narrowed back.
__extension__ typedef __int128 Wide; // wide enough for any int64 product

constexpr Wide Pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

bool FitsInt64(Wide v)
{
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

} // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    Wide units = 0;
    int scale = 0;
    int digits = 0;
    int fractionDigits = -1; // -1 until the point is seen
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            // Refuses a second point and a point with no digit before it, as in "1.2.3" and ".5".
            if (fractionDigits >= 0 || digits == 0) return std::nullopt;
            fractionDigits = 0;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        units = units * 10 + (c - '0');
        ++digits;
        if (fractionDigits >= 0) {
            ++fractionDigits;
            ++scale;
        }
        // Checked after each digit, so units never grows past about ten times the int64 range and
        // cannot overflow Wide.
        if (!FitsInt64(units) || scale > kMaxScale) return std::nullopt;
    }
    // Refuses "", "-" and "5.".
    if (digits == 0 || fractionDigits == 0) return std::nullopt;
    if (negative) units = -units;
    return Decimal(static_cast<std::int64_t>(units), scale);
}

std::optional<Decimal> Decimal::Multiply(std::int64_t factor) const
{
    const Wide product = static_cast<Wide>(units_) * factor;
    if (!FitsInt64(product)) return std::nullopt;
    return Decimal(static_cast<std::int64_t>(product), scale_);
}

Decimal Decimal::operator*(std::int64_t factor) const
{
    if (auto exact = Multiply(factor)) return *exact;
    // Saturates instead of wrapping; the sign of the true product picks the limit. A zero factor
    // never gets here, since 0 fits.
    const bool negative = (units_ < 0) != (factor < 0);
    return Decimal(negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max(), scale_);
}

std::int64_t Decimal::TruncateToInteger() const
{
    // C++ integer division already cuts toward zero.
    return static_cast<std::int64_t>(units_ / Pow10(scale_));
}

std::string Decimal::ToString() const
{
    const bool negative = units_ < 0;
    // Widened before negating, as the smallest int64 has no positive counterpart.
    Wide magnitude = negative ? -static_cast<Wide>(units_) : static_cast<Wide>(units_);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    if (scale_ > 0) {
        // Pads so that a digit stands before the point: 5 units at scale 2 become "005", then
        // "0.05".
        if (digits.size() <= static_cast<std::size_t>(scale_)) digits.insert(0, static_cast<std::size_t>(scale_) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

int Decimal::Compare(const Decimal& a, const Decimal& b)
{
    // Bring both to the larger scale; 18 digits of scale times int64 stays within 128 bits.
    const int scale = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    // 1.5 (15, scale 1) against 1.50 (150, scale 2) compares 150 with 150, so they are equal.
    const Wide x = static_cast<Wide>(a.units_) * Pow10(scale - a.scale_);
    const Wide y = static_cast<Wide>(b.units_) * Pow10(scale - b.scale_);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace store
