// Planning the shifted tiles of a turned backdrop.
#include "player/render/TurnedBackdrop.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vector.h"

namespace player {
namespace {

using engine::Vector3;

// Plans how a backdrop painted earlier, with a margin on every side, can stand in for a slightly
// turned look by copying tiles shifted by whole pixels. Plan must get the margin the picture was
// painted with. It asks Warp where each tile's corners and centre lie in the picture, shifts the
// tile as its centre moves and joins equal neighbours into larger copies. It returns false as soon
// as a tile bends too much or would read outside the picture; out may then hold part of a plan and
// is not to be drawn.
constexpr float kMarginShare = 0.04f; // of the screen's longer side: about 2 degrees of turn
constexpr float kLeastDepth = 0.05f;  // a ray this close to the painted view's side plane fails

// Where a point of the screen now lies in the painted picture, as one projective map.
class Warp {
public:
    Warp(const ScreenLook& painted, const ScreenLook& now, int margin)
        : painted_(painted)
        , now_(now)
        , margin_(static_cast<float>(margin))
    {
        // Takes a direction of the present view to the world and on into the painted view. Turning
        // the three axes once leaves Map with plain sums for each point.
        const engine::Quaternion q = painted.inverseRotation * now.inverseRotation.Inverse();
        x_ = q * Vector3{1, 0, 0};
        y_ = q * Vector3{0, 1, 0};
        z_ = q * Vector3{0, 0, 1};
    }

    // False when the point looks out past the painted view's sides.
    bool Map(float sx, float sy, float& px, float& py) const
    {
        // Screen y runs down and the view's y runs up, hence the minus here and again for py.
        const float dx = (sx - now_.centreX) / now_.focal, dy = -(sy - now_.centreY) / now_.focal;
        const Vector3 e = x_ * dx + y_ * dy + z_;
        if (e.z < kLeastDepth) return false;
        // With equal looks e is (dx, dy, 1), and the result is the screen point moved by the
        // margin.
        px = painted_.centreX + margin_ + e.x / e.z * painted_.focal;
        py = painted_.centreY + margin_ - e.y / e.z * painted_.focal;
        return true;
    }

private:
    ScreenLook painted_, now_;
    float margin_;
    Vector3 x_, y_, z_;
};

struct Offset {
    float x = 0, y = 0;
};

} // namespace

int TurnedBackdrop::MarginFor(int width, int height)
{
    // Rounded up: 1920 by 1080 gives 76.8, so 77 pixels on each side.
    return static_cast<int>(std::ceil(kMarginShare * static_cast<float>(std::max(width, height))));
}

bool TurnedBackdrop::Plan(const ScreenLook& painted, const ScreenLook& now, int width, int height, int margin,
                          std::vector<TileCopy>& out)
{
    out.clear();
    // An empty screen needs no copies, which counts as success.
    if (width <= 0 || height <= 0) return true;
    const Warp warp(painted, now, margin);
    // Rounded up, so a rest narrower than kTile still gets its own tile.
    const int columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    const int pictureWidth = width + 2 * margin, pictureHeight = height + 2 * margin;
    auto offsetAt = [&](float x, float y, Offset& o) {
        float px = 0, py = 0;
        if (!warp.Map(x, y, px, py)) return false;
        o = {px - x, py - y};
        return true;
    };
    // The offsets at the tiles' corners, one row of corners ahead of the tiles.
    std::vector<Offset> upper(static_cast<std::size_t>(columns) + 1), lower(upper.size());
    auto cornerRow = [&](int row, std::vector<Offset>& into) {
        // Held to the screen's height, since the last row of tiles may be cut short.
        const float y = static_cast<float>(std::min(row * kTile, height));
        for (int c = 0; c <= columns; ++c)
            if (!offsetAt(static_cast<float>(std::min(c * kTile, width)), y, into[static_cast<std::size_t>(c)])) return false;
        return true;
    };
    if (!cornerRow(0, upper)) return false;
    std::size_t previousRow = 0; // where the copies of the row above begin
    for (int r = 0; r < rows; ++r) {
        if (!cornerRow(r + 1, lower)) return false;
        const int y0 = r * kTile, y1 = std::min(height, y0 + kTile);
        const std::size_t rowStart = out.size();
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * kTile, x1 = std::min(width, x0 + kTile);
            Offset centre;
            if (!offsetAt(0.5f * static_cast<float>(x0 + x1), 0.5f * static_cast<float>(y0 + y1), centre)) return false;
            const std::size_t i = static_cast<std::size_t>(c);
            // A tile is copied as one stiff piece, so its corners must move nearly as its centre
            // does.
            for (const Offset& corner : {upper[i], upper[i + 1], lower[i], lower[i + 1]})
                if (std::fabs(corner.x - centre.x) > kMostDrift || std::fabs(corner.y - centre.y) > kMostDrift) return false;
            const int dx = static_cast<int>(std::lround(centre.x)), dy = static_cast<int>(std::lround(centre.y));
            // The shift includes the margin: without a turn dx and dy equal it, and a turn may use
            // it up on one side.
            if (x0 + dx < 0 || y0 + dy < 0 || x1 + dx > pictureWidth || y1 + dy > pictureHeight) return false;
            // Looks only at copies of this row, so a tile never widens one from the row above.
            if (out.size() > rowStart) {
                TileCopy& last = out.back();
                if (last.from.x - last.to.x == dx && last.from.y - last.to.y == dy) {
                    last.to.w += x1 - x0;
                    last.from.w += x1 - x0;
                    continue;
                }
            }
            out.push_back({{x0 + dx, y0 + dy, x1 - x0, y1 - y0}, {x0, y0, x1 - x0, y1 - y0}});
        }
        // A row cut and shifted as the one above joins it.
        const std::size_t above = rowStart - previousRow, here = out.size() - rowStart;
        const bool same = r > 0 && above == here
            && std::equal(out.begin() + static_cast<long>(previousRow), out.begin() + static_cast<long>(rowStart),
                          out.begin() + static_cast<long>(rowStart), [](const TileCopy& a, const TileCopy& b) {
                              // Equal from.x and to.x mean an equal sideways shift; the y values
                              // differ by row, so their difference is compared.
                              return a.to.x == b.to.x && a.to.w == b.to.w && a.from.x == b.from.x
                                  && a.from.y - a.to.y == b.from.y - b.to.y;
                          });
        if (same) {
            // previousRow stays where it is, so a third equal row can stretch the same copies
            // again.
            for (std::size_t k = 0; k < here; ++k) {
                out[previousRow + k].to.h += y1 - y0;
                out[previousRow + k].from.h += y1 - y0;
            }
            out.resize(rowStart);
        } else {
            previousRow = rowStart;
        }
        // This row's lower corners are the next one's upper corners, so each is mapped once.
        std::swap(upper, lower);
    }
    return true;
}

} // namespace player
