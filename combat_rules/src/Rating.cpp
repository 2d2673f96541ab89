// The Glicko-2 update as its author published it: ratings move to the internal scale (mu, phi),
// the volatility is found by the Illinois variant of regula falsi, then the deviation and rating
// follow from the period's games.
#include "combat_rules/Rating.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace combat_rules {
namespace {

// The factor between the displayed scale and the internal one (400 / ln 10).
constexpr double kScale = 173.7178;
constexpr double kCentre = 1500.0;
// The volatility's search stops once its bracket is this narrow.
constexpr double kConvergence = 0.000001;
// A bound on the search's steps: it converges in a few dozen, so this is only a guard.
constexpr int kMaxIterations = 200;

double G(double phi) { return 1.0 / std::sqrt(1.0 + 3.0 * phi * phi / (std::numbers::pi * std::numbers::pi)); }

double Expected(double mu, double muOpponent, double gOpponent)
{
    return 1.0 / (1.0 + std::exp(-gOpponent * (mu - muOpponent)));
}

double NewVolatility(double phi, double sigma, double v, double delta, double tau)
{
    const double a = std::log(sigma * sigma);
    const double delta2 = delta * delta;
    const double phi2 = phi * phi;
    auto f = [&](double x) {
        const double ex = std::exp(x);
        const double d = phi2 + v + ex;
        return ex * (delta2 - phi2 - v - ex) / (2.0 * d * d) - (x - a) / (tau * tau);
    };
    double lo = a;
    double hi;
    if (delta2 > phi2 + v) {
        hi = std::log(delta2 - phi2 - v);
    } else {
        int k = 1;
        while (f(a - k * tau) < 0 && k < kMaxIterations) ++k;
        hi = a - k * tau;
    }
    double fLo = f(lo);
    double fHi = f(hi);
    for (int i = 0; i < kMaxIterations && std::abs(hi - lo) > kConvergence; ++i) {
        const double c = lo + (lo - hi) * fLo / (fHi - fLo);
        const double fC = f(c);
        if (fC * fHi <= 0) {
            lo = hi;
            fLo = fHi;
        } else {
            fLo /= 2.0;
        }
        hi = c;
        fHi = fC;
    }
    return std::exp(lo / 2.0);
}

} // namespace

bool IsValidRating(const Rating& rating)
{
    return std::isfinite(rating.rating) && std::isfinite(rating.deviation) && std::isfinite(rating.volatility) &&
           rating.deviation > 0 && rating.volatility > 0;
}

std::optional<Rating> UpdateRating(const Rating& player, std::span<const RatedGame> games, double tau)
{
    if (!IsValidRating(player) || !(tau > 0) || !std::isfinite(tau)) return std::nullopt;
    for (const auto& game : games) {
        if (!IsValidRating(game.opponent) || !(game.score >= 0.0 && game.score <= 1.0)) return std::nullopt;
    }
    const double mu = (player.rating - kCentre) / kScale;
    const double phi = player.deviation / kScale;
    const double sigma = player.volatility;
    const double maxPhi = NEW_PLAYER_RATING.deviation / kScale;

    if (games.empty()) {
        const double widened = std::min(std::sqrt(phi * phi + sigma * sigma), std::max(phi, maxPhi));
        return Rating{player.rating, widened * kScale, sigma};
    }

    double inverseV = 0;
    double improvement = 0;
    for (const auto& game : games) {
        const double muJ = (game.opponent.rating - kCentre) / kScale;
        const double gJ = G(game.opponent.deviation / kScale);
        const double e = Expected(mu, muJ, gJ);
        inverseV += gJ * gJ * e * (1.0 - e);
        improvement += gJ * (game.score - e);
    }
    const double v = 1.0 / inverseV;
    const double delta = v * improvement;

    const double newSigma = NewVolatility(phi, sigma, v, delta, tau);
    const double phiStar = std::min(std::sqrt(phi * phi + newSigma * newSigma), std::max(phi, maxPhi));
    const double newPhi = 1.0 / std::sqrt(1.0 / (phiStar * phiStar) + 1.0 / v);
    const double newMu = mu + newPhi * newPhi * improvement;
    Rating updated{newMu * kScale + kCentre, newPhi * kScale, newSigma};
    if (!IsValidRating(updated)) return std::nullopt;
    return updated;
}

std::optional<std::pair<Rating, Rating>> RateMatch(const Rating& a, const Rating& b, double scoreA, double tau)
{
    const RatedGame forA{b, scoreA};
    const RatedGame forB{a, 1.0 - scoreA};
    auto newA = UpdateRating(a, std::span(&forA, 1), tau);
    auto newB = UpdateRating(b, std::span(&forB, 1), tau);
    if (!newA || !newB) return std::nullopt;
    return std::pair{*newA, *newB};
}

} // namespace combat_rules
