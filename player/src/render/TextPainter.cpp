// Text layout and drawing through SDL_ttf.
#include "player/render/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL.h>
#include <SDL_ttf.h>

#include "player/render/CanvasSpace.h"

namespace player {
namespace {

// Breaks coloured runs of text into lines, fits them to a box and draws them from cached textures.
// Draw and Measure share Fit, which picks a pixel size and calls Layout, and LineX, which places
// each line. Rendered keeps one texture for each text, size and opaque colour and stamps it with
// frame_. EndFrame advances that counter and frees textures left unused, so it belongs after a
// frame's drawing. An empty fontPath_ switches all of this off: Fit then fails and nothing is
// drawn.
constexpr long kKeepFrames = 90; // a text not drawn for this long gives its texture back
// Lower bound for the size asked for as well as for the shrunk ones.
constexpr int kMinPixelSize = 6;

unsigned Pack(engine::Color c)
{
    // The clamp keeps a channel from spilling into its neighbour, and the added half rounds: 0.5
    // becomes 128. Opaque red packs to 0xFF0000FF.
    auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (byte(c.r) << 24) | (byte(c.g) << 16) | (byte(c.b) << 8) | byte(c.a);
}

} // namespace

std::string TextPainter::FindDefaultFont()
{
    static const char* kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    for (const char* path : kCandidates) {
        // With an error code, a folder that can not be read counts as a missing font and does not
        // throw.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return {};
}

TextPainter::TextPainter(SDL_Renderer& renderer, std::string fontPath)
    : renderer_(renderer)
    , fontPath_(fontPath.empty() ? FindDefaultFont() : std::move(fontPath))
{
    // Clearing the path makes Font return null from then on, so SDL_ttf is not used after a failed
    // start.
    if (TTF_Init() != 0) fontPath_.clear();
}

// Textures and fonts go before SDL_ttf shuts down. The renderer has to outlive this object, as the
// textures belong to it.
TextPainter::~TextPainter()
{
    for (auto& [key, cached] : cache_) SDL_DestroyTexture(cached.texture);
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

TTF_Font* TextPainter::Font(int pixelSize)
{
    if (fontPath_.empty()) return nullptr;
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    // A failed open is stored as null too, so the file is not tried again for that size at each
    // draw.
    fonts_.emplace(pixelSize, font);
    return font;
}

// Cuts the runs into tokens, fills lines greedily, then measures the merged pieces. There is at
// least one line in the result, even for empty text. A word wider than maxWidth is not split: it
// gets a line to itself and Fit sees the excess width.
std::vector<TextPainter::Line> TextPainter::Layout(const std::vector<engine::ui::TextRun>& runs, TTF_Font* font,
                                                   int maxWidth) const
{
    // Words, spaces and line breaks, each with its run's colour.
    std::vector<Piece> tokens;
    for (const auto& run : runs) {
        std::size_t i = 0;
        const std::string& t = run.text;
        while (i < t.size()) {
            if (t[i] == '\n') {
                tokens.push_back({"", run.color, 0, true});
                ++i;
                continue;
            }
            // A token is either a stretch of spaces or a stretch of anything else. Comparing bytes
            // is enough, because no byte inside a multi-byte UTF-8 character equals a space or a
            // newline.
            const bool space = t[i] == ' ';
            std::size_t j = i;
            while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
            Piece p{t.substr(i, j - i), run.color, 0, false};
            TTF_SizeUTF8(font, p.text.c_str(), &p.width, nullptr);
            tokens.push_back(std::move(p));
            i = j;
        }
    }
    std::vector<Line> lines(1);
    for (Piece& p : tokens) {
        if (p.lineBreak) {
            lines.emplace_back();
            continue;
        }
        const bool space = p.text.front() == ' ';
        Line& line = lines.back();
        // Only a word can cause a wrap. With maxWidth 100, a line of 60, a space of 8 and a word
        // of 40 make 108: the space is removed, the line goes back to 60 and the word opens the
        // next line.
        if (!line.pieces.empty() && !space && line.width + p.width > maxWidth) {
            // Trailing spaces of the full line take no room.
            while (!lines.back().pieces.empty() && lines.back().pieces.back().text.front() == ' ') {
                lines.back().width -= lines.back().pieces.back().width;
                lines.back().pieces.pop_back();
            }
            lines.emplace_back();
        }
        Line& target = lines.back();
        // This also drops spaces that follow an explicit line break; only the very first line
        // keeps its indent.
        if (space && target.pieces.empty() && lines.size() > 1) continue; // no leading space on a wrapped line
        // Neighbours of one colour are drawn as one texture.
        if (!target.pieces.empty() && Pack(target.pieces.back().color) == Pack(p.color)) {
            target.pieces.back().text += p.text;
            target.pieces.back().width += p.width;
        } else {
            target.pieces.push_back(p);
        }
        target.width += p.width;
    }
    // Merged pieces are measured again: kerning across words makes the sum a little off.
    for (Line& line : lines) {
        line.width = 0;
        for (Piece& p : line.pieces) {
            TTF_SizeUTF8(font, p.text.c_str(), &p.width, nullptr);
            line.width += p.width;
        }
    }
    return lines;
}

// Null when the font or the texture can not be made. Such a failure is not cached, so the next
// draw tries again.
TextPainter::Cached* TextPainter::Rendered(const std::string& text, engine::Color color, int pixelSize)
{
    engine::Color opaque = color;
    opaque.a = 1.0f; // alpha goes on the texture, so a fading text keeps one texture
    Key key{text, pixelSize, Pack(opaque)};
    if (auto it = cache_.find(key); it != cache_.end()) {
        // The fresh stamp is what keeps EndFrame from freeing a texture in use.
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{byte(color.r), byte(color.g), byte(color.b), 255});
    if (!surface) return nullptr;
    Cached c;
    c.texture = SDL_CreateTextureFromSurface(&renderer_, surface);
    c.w = surface->w;
    c.h = surface->h;
    c.lastUsed = frame_;
    SDL_FreeSurface(surface);
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    return &cache_.emplace(key, c).first->second;
}

bool TextPainter::Fit(const std::vector<engine::ui::TextRun>& runs, const ScreenRect& box, float pixelSize, Fitted& out)
{
    if (fontPath_.empty() || runs.empty()) return false;
    // Each retry takes 85 percent of the last size, rounded down: 40, then 34, then 28.
    int size = std::max(kMinPixelSize, static_cast<int>(std::lround(pixelSize)));
    // A text that would overflow its box is shrunk a few steps, as a phone layout would fit it.
    for (int attempt = 0; attempt < 6; ++attempt) {
        TTF_Font* font = Font(size);
        if (!font) return false;
        out.lines = Layout(runs, font, std::max(1, static_cast<int>(box.w)));
        out.lineHeight = TTF_FontLineSkip(font);
        int widest = 0;
        for (const Line& l : out.lines) widest = std::max(widest, l.width);
        // A little overflow is accepted before shrinking: a box 100 high and 100 wide takes up to
        // 110 of height and 105 of width.
        const bool fits = out.lineHeight * static_cast<int>(out.lines.size()) <= box.h * 1.1f && widest <= box.w * 1.05f;
        // At the smallest size the text is kept even if it still overflows.
        if (fits || size <= kMinPixelSize) break;
        size = std::max(kMinPixelSize, static_cast<int>(size * 0.85f));
    }
    out.size = size;
    return true;
}

// Left alignment is the fall-through case. A line wider than its box gets a negative shift: 110
// centred in 100 starts 5 before the left edge, so it sticks out equally on both sides.
float TextPainter::LineX(const Line& line, const ScreenRect& box, engine::ui::TextAlignment alignment)
{
    float x = box.x;
    if (alignment == engine::ui::TextAlignment::Center) x += (box.w - static_cast<float>(line.width)) * 0.5f;
    if (alignment == engine::ui::TextAlignment::Right) x += box.w - static_cast<float>(line.width);
    return x;
}

void TextPainter::Draw(const std::vector<engine::ui::TextRun>& runs, const ScreenRect& box, float pixelSize,
                       engine::ui::TextAlignment alignment, float alpha)
{
    if (alpha <= 0.0f) return;
    Fitted fitted;
    if (!Fit(runs, box, pixelSize, fitted)) return;
    const float total = static_cast<float>(fitted.lineHeight) * static_cast<float>(fitted.lines.size());
    // The block of lines is centred vertically, whatever the horizontal alignment.
    float y = box.y + (box.h - total) * 0.5f;
    for (const Line& line : fitted.lines) {
        float x = LineX(line, box, alignment);
        for (const Piece& p : line.pieces) {
            if (Cached* c = Rendered(p.text, p.color, fitted.size)) {
                // The texture is shared by texts of different alpha, so the value has to be set
                // before each copy.
                SDL_SetTextureAlphaMod(c->texture, static_cast<Uint8>(std::clamp(p.color.a * alpha, 0.0f, 1.0f) * 255.0f));
                const SDL_FRect dst{x, y, static_cast<float>(c->w), static_cast<float>(c->h)};
                SDL_RenderCopyF(&renderer_, c->texture, nullptr, &dst);
            }
            // Advances even if the piece had no texture, which keeps the rest of the line in
            // place.
            x += static_cast<float>(p.width);
        }
        y += static_cast<float>(fitted.lineHeight);
    }
}

std::optional<ScreenRect> TextPainter::Measure(const std::vector<engine::ui::TextRun>& runs, const ScreenRect& box,
                                               float pixelSize, engine::ui::TextAlignment alignment)
{
    Fitted fitted;
    if (!Fit(runs, box, pixelSize, fitted) || fitted.lines.empty()) return std::nullopt;
    const float total = static_cast<float>(fitted.lineHeight) * static_cast<float>(fitted.lines.size());
    // Starts inside out, left at the right edge and right at the left edge, so the first line with
    // a width pulls both in. If there is none, right stays at or below left and nothing is
    // returned.
    float left = box.x + box.w, right = box.x;
    for (const Line& line : fitted.lines) {
        if (line.width <= 0) continue;
        const float x = LineX(line, box, alignment);
        left = std::min(left, x);
        right = std::max(right, x + static_cast<float>(line.width));
    }
    if (right <= left) return std::nullopt;
    return ScreenRect{left, box.y + (box.h - total) * 0.5f, right - left, total};
}

void TextPainter::EndFrame()
{
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A text last drawn in frame 10 survives while the counter is at most 100 and is freed
        // when it reaches 101.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            // erase hands back the next entry; stepping on from the erased one would be invalid.
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace player
