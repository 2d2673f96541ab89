// The flat-coloured triangles of one drawing batch that are filled by their rows (see
// TriangleSpans), in drawing order. Before filling, every row is cut where a later opaque
// triangle of the batch covers it: that triangle sets those pixels anyway, so the picture is the
// same with each pixel set once instead of once per layer (the arena's mat lies on its golden
// ring, the fighters' shadows on the mat). Rows of one colour side by side, from triangles drawn
// one after another, are filled as one.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <SDL.h>

namespace player {

class RowBatch {
public:
    // Empties the batch, for triangles clipped to clipWidth x clipHeight from the origin.
    void Reset(int clipWidth, int clipHeight);
    // Adds the next triangle; its number in the batch, or -1 when SDL must draw it (its corners
    // lie too far off).
    int Add(const SDL_FPoint (&corners)[3], SDL_Color color);
    // Cuts what later opaque triangles cover out of every triangle's rows.
    void CutHidden();
    // Fills the triangles numbered [first, last) as they are left after CutHidden.
    void Fill(SDL_Renderer& renderer, int first, int last);

    std::size_t size() const { return triangles_.size(); }

private:
    struct Span {
        int y, x0, x1; // pixels [x0, x1) of row y
    };
    struct Triangle {
        SDL_Color color;
        std::size_t firstRow, rowCount;     // in rows_
        std::size_t firstShown, shownCount; // in shown_
    };
    using Intervals = std::vector<std::pair<int, int>>; // sorted, apart

    static void Cover(Intervals& covered, int x0, int x1);
    // Puts pieces in order of rows, and along each row.
    void ByRows(std::vector<SDL_Rect>& pieces);

    int clipWidth_ = 0, clipHeight_ = 0;
    std::vector<Triangle> triangles_;
    std::vector<Span> rows_, shown_;
    std::vector<SDL_Rect> spans_, fills_;
    std::vector<Intervals> covered_; // per row, by the opaque triangles after the one being cut
    std::vector<int> coveredRows_;   // rows with something in covered_
    std::vector<std::size_t> rowStarts_;
    std::vector<SDL_Rect> sorted_;
};

} // namespace player
