// Cutting hidden rows and filling what shows.
#include "player/render/RowBatch.h"

#include <algorithm>

#include "player/render/TriangleSpans.h"

namespace player {

// Collects triangles as rows one pixel high, cuts away what later opaque triangles hide and fills
// the rest, joined by colour. The order is Reset, Add from back to front, CutHidden, then Fill
// over ranges of the numbers Add returned, because Fill draws only what CutHidden recorded. rows_
// and shown_ are flat lists in which a triangle owns one stretch, given by a start and a count.
void RowBatch::Reset(int clipWidth, int clipHeight)
{
    clipWidth_ = clipWidth;
    clipHeight_ = clipHeight;
    triangles_.clear();
    rows_.clear();
    shown_.clear();
}

// Returns the triangle's number, or -1 with nothing stored when a corner lies too far out for the
// spans to be worked out. A flat or fully clipped triangle still gets a number, with no rows.
int RowBatch::Add(const SDL_FPoint (&corners)[3], SDL_Color color)
{
    spans_.clear();
    if (!AppendTriangleSpans(corners, clipWidth_, clipHeight_, spans_)) return -1;
    Triangle t{color, rows_.size(), 0, 0, 0};
    for (const SDL_Rect& s : spans_)
        for (int y = s.y; y < s.y + s.h; ++y) rows_.push_back({y, s.x, s.x + s.w});
    t.rowCount = rows_.size() - t.firstRow;
    triangles_.push_back(t);
    return static_cast<int>(triangles_.size()) - 1;
}

void RowBatch::Cover(Intervals& covered, int x0, int x1)
{
    // Merged with every interval it touches.
    auto at = std::lower_bound(covered.begin(), covered.end(), x0, [](const auto& i, int x) { return i.second < x; });
    auto end = at;
    while (end != covered.end() && end->first <= x1) {
        x0 = std::min(x0, end->first);
        x1 = std::max(x1, end->second);
        ++end;
    }
    at = covered.erase(at, end);
    covered.insert(at, {x0, x1});
}

void RowBatch::CutHidden()
{
    if (covered_.size() < static_cast<std::size_t>(clipHeight_)) covered_.resize(static_cast<std::size_t>(clipHeight_));
    // Empties only the rows the last cut covered, not the whole height.
    for (int y : coveredRows_) covered_[static_cast<std::size_t>(y)].clear();
    coveredRows_.clear();
    shown_.clear();
    // From the last added to the first: when a triangle's turn comes, covered_ holds just the
    // opaque ones above it.
    for (auto t = triangles_.rbegin(); t != triangles_.rend(); ++t) {
        t->firstShown = shown_.size();
        for (std::size_t r = t->firstRow; r < t->firstRow + t->rowCount; ++r) {
            const Span row = rows_[r];
            Intervals& covered = covered_[static_cast<std::size_t>(row.y)];
            int x = row.x0;
            // A row 0..10 under covered 3..5 and 8..12 leaves 0..3 and 5..8; x then stands at 12,
            // so no rest follows.
            for (const auto& [c0, c1] : covered) {
                if (c1 <= x) continue;
                if (c0 >= row.x1) break;
                if (c0 > x) shown_.push_back({row.y, x, c0});
                x = std::max(x, c1);
                if (x >= row.x1) break;
            }
            if (x < row.x1) shown_.push_back({row.y, x, row.x1});
            // Translucent triangles are cut but hide nothing. The row is noted while its list is
            // still empty, so it enters coveredRows_ once.
            if (t->color.a == 255) {
                if (covered.empty()) coveredRows_.push_back(row.y);
                Cover(covered, row.x0, row.x1);
            }
        }
        t->shownCount = shown_.size() - t->firstShown;
    }
}

void RowBatch::ByRows(std::vector<SDL_Rect>& pieces)
{
    // Counted into their rows (a batch's pieces lie in a few hundred rows), then each row's few
    // pieces put in order along it.
    if (pieces.empty()) return;
    int top = pieces.front().y, bottom = top;
    for (const SDL_Rect& p : pieces) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Counting one slot late makes the sums the row starts: pieces in rows 5, 5 and 7 count as 0,
    // 2, 0, 1 and sum to 0, 2, 2, 3.
    rowStarts_.assign(static_cast<std::size_t>(bottom - top) + 2, 0);
    for (const SDL_Rect& p : pieces) ++rowStarts_[static_cast<std::size_t>(p.y - top) + 1];
    for (std::size_t r = 1; r < rowStarts_.size(); ++r) rowStarts_[r] += rowStarts_[r - 1];
    sorted_.resize(pieces.size());
    for (const SDL_Rect& p : pieces) sorted_[rowStarts_[static_cast<std::size_t>(p.y - top)]++] = p;
    // rowStarts_[r] is now where row r + 1 begins.
    std::size_t begin = 0;
    for (std::size_t r = 0; r + 1 < rowStarts_.size(); ++r) {
        const std::size_t end = rowStarts_[r];
        std::sort(sorted_.begin() + static_cast<long>(begin), sorted_.begin() + static_cast<long>(end),
                  [](const SDL_Rect& a, const SDL_Rect& b) { return a.x < b.x; });
        begin = end;
    }
    pieces.swap(sorted_);
}

// Draws the triangles from first up to, but not including, last. Runs go in the order added, so
// translucent colours blend over what lies below them.
void RowBatch::Fill(SDL_Renderer& renderer, int first, int last)
{
    for (int i = first; i < last;) {
        // Triangles one after another in one colour are filled together.
        const SDL_Color c = triangles_[static_cast<std::size_t>(i)].color;
        int end = i + 1;
        while (end < last) {
            const SDL_Color n = triangles_[static_cast<std::size_t>(end)].color;
            if (n.r != c.r || n.g != c.g || n.b != c.b || n.a != c.a) break;
            ++end;
        }
        fills_.clear();
        spans_.clear();
        for (int k = i; k < end; ++k) {
            const Triangle& t = triangles_[static_cast<std::size_t>(k)];
            for (std::size_t s = t.firstShown; s < t.firstShown + t.shownCount; ++s)
                spans_.push_back({shown_[s].x0, shown_[s].y, shown_[s].x1 - shown_[s].x0, 1});
        }
        // Pieces of one row that meet become one; the triangles of one colour do not overlap
        // (the top-left rule gives a shared edge's pixels to one of them), so nothing is set twice.
        if (end - i > 1) ByRows(spans_);
        for (const SDL_Rect& s : spans_) {
            if (!fills_.empty()) {
                SDL_Rect& l = fills_.back();
                if (l.y == s.y && l.x + l.w == s.x) {
                    l.w += s.w;
                    continue;
                }
                // For a lone triangle, equal pieces in rows 4 and 5 become one rect two pixels
                // high.
                if (end - i == 1 && l.x == s.x && l.w == s.w && l.y + l.h == s.y) {
                    ++l.h;
                    continue;
                }
            }
            fills_.push_back(s);
        }
        if (!fills_.empty()) {
            SDL_SetRenderDrawBlendMode(&renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(&renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRects(&renderer, fills_.data(), static_cast<int>(fills_.size()));
        }
        i = end;
    }
}

} // namespace player
