// Texts drawn with SDL_ttf: coloured runs laid out in a box, wrapped at spaces and line
// breaks, shrunk a little when they would overflow it. Rendered runs are kept as textures
// for as long as they are drawn every few frames.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "player/render/CanvasSpace.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace player {


class TextPainter {
public:
    // fontPath empty: the first of the usual installed fonts.
    TextPainter(SDL_Renderer& renderer, std::string fontPath);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool ready() const { return !fontPath_.empty(); }
    const std::string& fontPath() const { return fontPath_; }

    // Draws the runs inside box (pixels) at the given pixel size; alpha multiplies each run's.
    void Draw(const std::vector<engine::ui::TextRun>& runs, const ScreenRect& box, float pixelSize,
              engine::ui::TextAlignment alignment, float alpha);
    // Where Draw would put the text's lines in box: the lines' extent in pixels; nullopt for no
    // text (or no font).
    std::optional<ScreenRect> Measure(const std::vector<engine::ui::TextRun>& runs, const ScreenRect& box, float pixelSize,
                                      engine::ui::TextAlignment alignment);
    // Forgets textures not drawn for a while; call once a frame.
    void EndFrame();

    // The first font file of the usual places that exists; empty when none.
    static std::string FindDefaultFont();

private:
    struct Piece {
        std::string text;
        engine::Color color;
        int width = 0;
        bool lineBreak = false;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
    };
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long lastUsed = 0;
    };

    struct Fitted {
        std::vector<Line> lines;
        int lineHeight = 0;
        int size = 0;
    };
    // The lines of the runs in box at the largest size that fits, up to pixelSize.
    bool Fit(const std::vector<engine::ui::TextRun>& runs, const ScreenRect& box, float pixelSize, Fitted& out);
    static float LineX(const Line& line, const ScreenRect& box, engine::ui::TextAlignment alignment);
    TTF_Font* Font(int pixelSize);
    std::vector<Line> Layout(const std::vector<engine::ui::TextRun>& runs, TTF_Font* font, int maxWidth) const;
    Cached* Rendered(const std::string& text, engine::Color color, int pixelSize);

    SDL_Renderer& renderer_;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    using Key = std::tuple<std::string, int, unsigned>; // text, size, packed colour
    std::map<Key, Cached> cache_;
    long frame_ = 0;
};

} // namespace player
