// The game's pictures: avatars, portraits, poses, move icons, currencies, backgrounds, shop
// icons, the prototype arena's plates and a few UI pieces. Simple shapes, strong colours.
#include "content_gen/Sprites.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <optional>

#include <nlohmann/json.hpp>

#include "content_gen/PixelCanvas.h"
#include "content_gen/Roster.h"

namespace contentgen {
namespace {

// Draws each picture in memory on a PixelCanvas and saves it as a PNG below one sprites folder.
// WriteSprites runs the whole job: character art first, then interface pieces and shop tiles, then
// an icon for each catalog item, then the prototype's set. The avatars made in the first pass stay
// in a map, because the catalog pass reuses them, so that order matters. Each painter works back
// to front: shadows and grounds first, details over them, and a mask cuts just what was painted
// before it. A missing model picture or an unreadable catalog ends the run at once, while a failed
// save is remembered and turns the final result into -1.
constexpr float kPi = std::numbers::pi_v<float>;
// The model's picture in an avatar, which the round frame then cuts; a portrait's size.
constexpr int kAvatarModelSize = 256;
constexpr int kPortraitWidth = 384;
constexpr int kPortraitHeight = 512;

// Saves pictures below dir and keeps the tally for WriteSprites. A failed save sets failed and
// lets the run go on, so one run reports each file that could not be written.
struct Writer {
    std::string dir;
    int count = 0;
    bool failed = false;
    void Save(const PixelCanvas& c, const std::string& name)
    {
        // The name may hold a subfolder: "ui/coin" becomes dir/ui/coin.png.
        const std::filesystem::path file = std::filesystem::path(dir) / (name + ".png");
        // The subfolder must exist before the PNG is opened. An existing one is left as it is; if
        // it cannot be made, this call throws instead of setting failed.
        std::filesystem::create_directories(file.parent_path());
        if (!c.SavePng(file.string())) {
            std::cerr << "Could not write " << file << '\n';
            failed = true;
        }
        // Failed saves are counted too, which does no harm: WriteSprites returns the count only
        // when failed is still false.
        ++count;
    }
};

// Outline of a star, its corners alternating between the outer and inner radius, ready for
// Polygon. With y growing downwards, the default turn of minus a quarter circle puts the first tip
// straight up.
std::vector<Point> Star(Point c, float outer, float inner, int points, float turn = -kPi / 2)
{
    std::vector<Point> p;
    for (int i = 0; i < points * 2; ++i) {
        // Half a circle divided by points is the step between corners: 5 points give 10 corners,
        // 36 degrees apart, with the tips at even i.
        const float a = turn + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2) ? inner : outer;
        p.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return p;
}

// A standing figure: feet at baseY, `s` pixels per unit of its height (about 1).
void Figure(PixelCanvas& c, const CharacterArt& ch, float cx, float baseY, float s, int pose)
{
    const Rgba body = Shade(ch.primary, 0.9f), dark = Shade(ch.secondary, 1.3f), trim = ch.accent;
    // Bulk stretches widths and limb thickness but no heights, so a monster is broader and just as
    // tall, and its parts still meet at the same levels.
    const float bulk = ch.monster ? 1.25f : 1.0f;
    // Turns figure units, with y up from the feet, into pixels, with y down. With cx 192, baseY
    // 490 and s 380, the head at (0, 0.97) lands at about (192, 121).
    auto P = [&](float x, float y) { return Point{cx + x * s, baseY - y * s}; };
    // Legs.
    c.Polygon({P(-0.16f * bulk, 0.0f), P(-0.03f, 0.0f), P(-0.02f, 0.45f), P(-0.17f * bulk, 0.45f)}, dark);
    c.Polygon({P(0.03f, 0.0f), P(0.16f * bulk, 0.0f), P(0.17f * bulk, 0.45f), P(0.02f, 0.45f)}, dark);
    // Arms by pose: 0 at rest, 1 raised in victory, 2 one fist forward, 3 arms wide.
    const float shoulderY = 0.78f, sx = 0.2f * bulk;
    struct Arm {
        float ex, ey;
    };
    // The resting hands move out with bulk. Poses 1 to 3 replace them with fixed spots, so there a
    // monster reaches no further than a hero. Any other pose number keeps the arms at rest.
    Arm left{-0.3f * bulk, 0.42f}, right{0.3f * bulk, 0.42f};
    if (pose == 1) left = {-0.34f, 1.12f}, right = {0.34f, 1.12f};
    if (pose == 2) left = {-0.3f, 0.5f}, right = {0.5f, 0.82f};
    if (pose == 3) left = {-0.55f, 0.85f}, right = {0.55f, 0.85f};
    // The arms come before the torso, which then covers their inner ends at the shoulders. The
    // fists come after the arms to cap the outer ends.
    c.Line(P(-sx, shoulderY), P(left.ex, left.ey), 0.11f * s * bulk, body);
    c.Line(P(sx, shoulderY), P(right.ex, right.ey), 0.11f * s * bulk, body);
    c.Circle(P(left.ex, left.ey), 0.07f * s * bulk, trim);
    c.Circle(P(right.ex, right.ey), 0.07f * s * bulk, trim);
    // Torso, belt, chest emblem.
    c.Polygon({P(-0.24f * bulk, 0.84f), P(0.24f * bulk, 0.84f), P(0.17f * bulk, 0.42f), P(-0.17f * bulk, 0.42f)}, body);
    c.Polygon({P(-0.18f * bulk, 0.48f), P(0.18f * bulk, 0.48f), P(0.17f * bulk, 0.42f), P(-0.17f * bulk, 0.42f)}, trim);
    c.Polygon(Star(P(0, 0.66f), 0.07f * s, 0.03f * s, 5), trim);
    // Head, eyes and horns or crest.
    const Point head = P(0, 0.97f);
    c.Circle(head, 0.12f * s * bulk, Shade(body, 1.1f));
    // Horns or crest go on after the head so their roots sit over its edge. Both reach 1.2 units,
    // the figure's highest point, which callers must leave room for above baseY.
    if (ch.monster) {
        c.Polygon({P(-0.1f, 1.04f), P(-0.2f, 1.2f), P(-0.05f, 1.07f)}, trim);
        c.Polygon({P(0.1f, 1.04f), P(0.2f, 1.2f), P(0.05f, 1.07f)}, trim);
    } else {
        c.Polygon({P(-0.03f, 1.07f), P(0, 1.2f), P(0.03f, 1.07f)}, trim);
    }
    c.Circle(P(-0.045f, 0.985f), 0.022f * s, WithAlpha(trim, 1));
    c.Circle(P(0.045f, 0.985f), 0.022f * s, WithAlpha(trim, 1));
}

// Thin triangles fanning out from o. Spread is half a ray's width in radians; keep it below pi /
// count, or neighbouring rays overlap. Twelve rays stand 0.52 apart, so a spread of 0.1 leaves
// gaps of about 0.32.
void Rays(PixelCanvas& c, Point o, Rgba colour, int count, float spread)
{
    // One and a half times the longer side passes the farthest corner from any origin inside the
    // picture, since a diagonal is at most 1.42 times that side. The rays' outer ends therefore
    // never show.
    const float r = static_cast<float>(std::max(c.width(), c.height())) * 1.5f;
    for (int i = 0; i < count; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
        c.Polygon({o, {o.x + std::cos(a - spread) * r, o.y + std::sin(a - spread) * r}, {o.x + std::cos(a + spread) * r, o.y + std::sin(a + spread) * r}},
                  colour);
    }
}

// A carousel avatar: the character's own model, head and shoulders, in a round frame with
// the initial of its name.
PixelCanvas Avatar(const CharacterArt& ch, const Fonts& f, const PixelCanvas& model)
{
    PixelCanvas c(256, 256);
    c.RadialGradient({128, 100}, 170, Shade(ch.primary, 1.25f), ch.secondary);
    Rays(c, {128, 128}, WithAlpha(ch.accent, 0.08f), 12, 0.1f);
    // Centred across and set on the bottom edge, so the shoulders run out of the frame instead of
    // floating. A 256 pixel model lands at (0, 0).
    c.Draw(model, (c.width() - model.width()) / 2, c.height() - model.height());
    // The mask comes after the model, to cut its corners, and before the ring and badge. The
    // badge's edge lies about 129 pixels from the centre, just beyond a 128 pixel circle, so a
    // later mask would shave it.
    c.MaskCircle();
    c.Ring({128, 128}, 122, 8, ch.accent);
    c.Circle({196, 200}, 30, Shade(ch.secondary, 0.8f));
    c.Ring({196, 200}, 30, 4, ch.accent);
    // Takes the first byte of the name, which is a whole letter as long as names begin with a
    // plain ASCII one. An empty name gives an empty string, not an exception.
    c.Text(f.small, ch.name.substr(0, 1), {196, 200}, Rgba{1, 1, 1, 1}, false);
    return c;
}

// A fighter's portrait: the character's own model, head to feet, on its colours.
PixelCanvas ModelPortrait(const CharacterArt& ch, const PixelCanvas& model)
{
    // The ground, rays and halo match those in Portrait, so model portraits and drawn poses look
    // like one set. Change them in both places.
    PixelCanvas c(kPortraitWidth, kPortraitHeight);
    c.VerticalGradient(Shade(ch.primary, 1.15f), ch.secondary);
    Rays(c, {192, 200}, WithAlpha(ch.accent, 0.07f), 16, 0.07f);
    c.Circle({192, 210}, 150, WithAlpha(ch.accent, 0.12f));
    c.Draw(model, (c.width() - model.width()) / 2, (c.height() - model.height()) / 2);
    c.MaskRounded(24);
    return c;
}

// The title's logo: a shield with the hero's bolt over the game's name.
PixelCanvas Logo(const Fonts& f)
{
    PixelCanvas c(1000, 420);
    const Point centre{500, 130};
    std::vector<Point> shield;
    for (int k = 0; k < 6; ++k) {
        // Corners at 30, 90, 150 degrees and so on give a hexagon standing on a point with upright
        // sides. At radius 118 it spans y 12 to 248.
        const float a = kPi / 6 + kPi / 3 * static_cast<float>(k);
        shield.push_back({centre.x + std::cos(a) * 118, centre.y + std::sin(a) * 118});
    }
    c.Polygon(shield, Hex(0xffc93a));
    std::vector<Point> inner;
    // The same corners pulled 14 percent towards the centre, which leaves a gold rim of even
    // width, about 14 pixels along the sides.
    for (const Point& p : shield) inner.push_back({centre.x + (p.x - centre.x) * 0.86f, centre.y + (p.y - centre.y) * 0.86f});
    c.Polygon(inner, Hex(0x1f4fc0));
    c.RoundedRect(centre.x - 84, centre.y - 96, 168, 70, 30, Rgba{1, 1, 1, 0.14f});
    // The bolt, a Z struck through the shield.
    c.Polygon({{centre.x - 52, centre.y - 62}, {centre.x + 58, centre.y - 62}, {centre.x - 8, centre.y + 6},
                  {centre.x + 38, centre.y + 6}, {centre.x - 58, centre.y + 72}, {centre.x + 4, centre.y - 10},
                  {centre.x - 40, centre.y - 10}, {centre.x + 10, centre.y - 44}, {centre.x - 52, centre.y - 44}},
        Hex(0x5ff0ff));
    // The name, and a gold band under it with the word ARENA.
    c.Text(f.big, "ZEPHON", {500, 300}, Rgba{1, 1, 1, 1});
    // The darker, slightly larger rectangle goes first and shows around the gold one as its
    // border.
    c.RoundedRect(300, 364, 400, 52, 16, Hex(0x7a4a08));
    c.RoundedRect(304, 366, 392, 46, 14, Hex(0xffc93a));
    c.Text(f.small, "A R E N A", {500, 390}, Hex(0x2a1a04), false);
    return c;
}

PixelCanvas Portrait(const CharacterArt& ch, const Fonts& f, int pose, bool withName)
{
    PixelCanvas c(384, 512);
    c.VerticalGradient(Shade(ch.primary, 1.15f), ch.secondary);
    Rays(c, {192, 200}, WithAlpha(ch.accent, 0.07f), 16, 0.07f);
    c.Circle({192, 210}, 150, WithAlpha(ch.accent, 0.12f));
    // Without a name the feet stand at 490 of 512 and a unit is 380 pixels, so horns or crest top
    // out at y 34, inside the picture.
    Figure(c, ch, 192, withName ? 440 : 490, withName ? 330 : 380, pose);
    if (withName) {
        c.RoundedRect(20, 440, 344, 56, 14, WithAlpha(Shade(ch.secondary, 0.6f), 0.85f));
        c.Text(f.small, ch.name, {192, 468}, Rgba{1, 1, 1, 1});
    }
    c.MaskRounded(24);
    return c;
}

enum class Move { Melee, Ranged, Special, Quickshot };

PixelCanvas MoveIcon(const CharacterArt& ch, Move move)
{
    PixelCanvas c(128, 128);
    // The kind of move sets the colour, and the character's primary tints just the top of the
    // gradient, so a move stays recognisable across characters. The last colour is the fallback: a
    // new Move would come out green and without a symbol until it is added both here and in the
    // switch.
    const Rgba base = move == Move::Melee ? Hex(0xd8402f) : move == Move::Ranged ? Hex(0x2f7fd8) : move == Move::Special ? Hex(0x9b3fd8) : Hex(0x2fb87a);
    c.VerticalGradient(Shade(Mix(base, ch.primary, 0.25f), 1.2f), Shade(base, 0.55f));
    const Rgba ink{1, 1, 1, 1}, glow = ch.accent;
    switch (move) {
    case Move::Melee: // a blade and its guard
        c.Polygon({{34, 98}, {88, 26}, {100, 22}, {96, 34}, {42, 104}}, ink);
        c.Line({30, 82}, {50, 102}, 9, glow);
        c.Line({22, 108}, {34, 96}, 10, Shade(glow, 0.7f));
        break;
    case Move::Ranged: // an arrow in flight
        c.Line({24, 104}, {92, 36}, 8, ink);
        c.Polygon({{104, 24}, {76, 32}, {96, 52}}, ink);
        c.Polygon({{24, 104}, {20, 86}, {32, 96}}, glow);
        c.Polygon({{24, 104}, {42, 108}, {32, 96}}, glow);
        break;
    case Move::Special: // a burst
        c.Polygon(Star({64, 64}, 50, 20, 8), glow);
        // Eight tips stand 45 degrees apart, so turn 0 points in the same directions as the
        // default quarter turn, and the white star's tips line up with those of the glowing one
        // behind it.
        c.Polygon(Star({64, 64}, 30, 12, 8, 0), ink);
        break;
    case Move::Quickshot: // three quick darts
        for (int i = 0; i < 3; ++i) {
            const float y = 38.0f + 26.0f * static_cast<float>(i);
            c.Line({22, y}, {86, y}, 6, ink);
            c.Polygon({{106, y}, {84, y - 10}, {84, y + 10}}, glow);
        }
        break;
    }
    c.MaskRounded(22);
    return c;
}

// The faces of a coin and a gem: the colours the menu writes their amounts in (yellow coins,
// magenta gems), so an amount reads as the currency whose icon stands beside it.
const Rgba kCoinFace = Hex(0xffeb04);
const Rgba kGemFace = Hex(0xff3cff);
// The gem tiles' ground.
const Rgba kGemGround = Hex(0x5a1060);
const Rgba kGemGroundDeep = Hex(0x1c041e);

PixelCanvas Coin(float size = 128)
{
    PixelCanvas c(static_cast<int>(size), static_cast<int>(size));
    const float h = size * 0.5f;
    // A darker disc slightly lower makes the coin's thickness. At size 128 its radius is 57.6 and
    // its lower edge reaches about y 125, still inside the picture.
    c.Circle({h, h + size * 0.03f}, h * 0.9f, Hex(0x9a6a10));
    c.Circle({h, h}, h * 0.9f, kCoinFace);
    c.Ring({h, h}, h * 0.68f, size * 0.05f, Hex(0xc8901a));
    c.Polygon(Star({h, h}, h * 0.45f, h * 0.2f, 5), Hex(0xfff0a0));
    c.Circle({h * 0.62f, h * 0.55f}, h * 0.12f, Rgba{1, 1, 1, 0.6f});
    return c;
}

// A cut gem in four flat layers. The point o is the anchor, not the middle: the shape reaches r to
// each side, 0.8 r above o and r below it. With r 52 at y 66 it spans about y 24 to 118.
void GemShape(PixelCanvas& c, Point o, float r, Rgba colour)
{
    c.Polygon({{o.x - r, o.y - r * 0.25f}, {o.x - r * 0.5f, o.y - r * 0.8f}, {o.x + r * 0.5f, o.y - r * 0.8f}, {o.x + r, o.y - r * 0.25f}, {o.x, o.y + r}}, colour);
    // This darkens everything below the widest line. The narrow centre facet further down lies
    // wholly inside it and must be drawn later, or it would vanish.
    c.Polygon({{o.x - r, o.y - r * 0.25f}, {o.x + r, o.y - r * 0.25f}, {o.x, o.y + r}}, Shade(colour, 0.75f));
    c.Polygon({{o.x - r * 0.5f, o.y - r * 0.8f}, {o.x, o.y - r * 0.25f}, {o.x + r * 0.5f, o.y - r * 0.8f}}, Shade(colour, 1.4f));
    c.Polygon({{o.x - r * 0.35f, o.y - r * 0.25f}, {o.x, o.y + r}, {o.x + r * 0.35f, o.y - r * 0.25f}}, Shade(colour, 0.9f));
}

PixelCanvas Gem()
{
    PixelCanvas c(128, 128);
    GemShape(c, {64, 66}, 52, kGemFace);
    c.Circle({44, 30}, 6, Rgba{1, 1, 1, 0.8f});
    return c;
}

// One of three colour schemes. The variant indexes the arrays directly, so it must be 0, 1 or 2.
PixelCanvas MenuBackground(int variant)
{
    PixelCanvas c(450, 800);
    const Rgba tops[3] = {Hex(0x23306e), Hex(0x4a1f5e), Hex(0x0f4b5a)};
    const Rgba bottoms[3] = {Hex(0x070a1c), Hex(0x12061e), Hex(0x04141a)};
    c.VerticalGradient(tops[variant], bottoms[variant]);
    // Soft lights and a hexagon floor grid.
    for (int i = 0; i < 7; ++i) {
        // Multiplying and wrapping scatters the lights without a random generator, so each run
        // gives the same picture. For variant 0, light 4 sits at x 548 % 450 = 98 and y 844 % 520
        // = 324. The centres stay above y 520, clear of the floor that begins around 560.
        const float x = static_cast<float>((i * 137 + variant * 61) % 450), y = static_cast<float>((i * 211 + variant * 97) % 520);
        c.Circle({x, y}, 40.0f + static_cast<float>((i * 53) % 70), WithAlpha(Shade(tops[variant], 1.6f), 0.08f));
    }
    for (int row = 0; row < 8; ++row)
        for (int col = -1; col < 8; ++col) {
            const float r = 34;
            // A hexagon of radius r is about 1.73 r wide, so columns step 1.75 r, odd rows shift
            // by half of that, and rows step 1.5 r to interlock.
            const float x = static_cast<float>(col) * r * 1.75f + ((row % 2) ? r * 0.87f : 0);
            const float y = 560.0f + static_cast<float>(row) * r * 1.5f;
            std::vector<Point> hex;
            for (int k = 0; k < 6; ++k) {
                const float a = kPi / 6 + kPi / 3 * static_cast<float>(k);
                // Drawn 3 pixels smaller than its cell, each tile keeps a gap around it. The gaps
                // are the grid lines.
                hex.push_back({x + std::cos(a) * (r - 3), y + std::sin(a) * (r - 3)});
            }
            c.Polygon(hex, WithAlpha(Shade(tops[variant], 1.5f), 0.06f + 0.02f * static_cast<float>(row)));
        }
    return c;
}

PixelCanvas PoseBackground(bool monster)
{
    PixelCanvas c(256, 256);
    const Rgba a = monster ? Hex(0x6a1a12) : Hex(0x163c7a), b = monster ? Hex(0x240604) : Hex(0x071432);
    c.RadialGradient({128, 90}, 200, a, b);
    c.Ring({128, 128}, 112, 6, WithAlpha(Shade(a, 1.8f), 0.8f));
    c.MaskRounded(28);
    return c;
}

PixelCanvas Chest(Rgba band)
{
    PixelCanvas c(256, 256);
    c.RadialGradient({128, 110}, 180, Hex(0x3a2a6a), Hex(0x120c24));
    // Treasure goes in before the box. The coins reach down to y 114 and the box starts at 110, so
    // they seem to rise out of it.
    for (int i = 0; i < 4; ++i) c.Circle({70.0f + 40.0f * static_cast<float>(i), 92}, 22, kCoinFace);
    GemShape(c, {128, 70}, 34, kGemFace);
    c.RoundedRect(40, 110, 176, 110, 12, Hex(0x7a4a22));
    c.RoundedRect(40, 110, 176, 30, 8, Hex(0x5e3818));
    c.RoundedRect(40, 150, 176, 14, 4, band);
    c.RoundedRect(112, 136, 32, 40, 6, band);
    c.MaskRounded(30);
    return c;
}

PixelCanvas CoinPile(int coins, bool gemsBehind)
{
    PixelCanvas c(256, 256);
    c.RadialGradient({128, 110}, 180, Hex(0x5a4410), Hex(0x1c1404));
    if (gemsBehind) GemShape(c, {170, 80}, 40, kGemFace);
    for (int i = 0; i < coins; ++i) {
        // Three coins to a layer, by integer division: each layer is 26 pixels higher, and each
        // coin within it 6 more. Coin 4 gets x 80 + 148 % 100 = 128 and y 200 - 26 - 6 = 168.
        // Later coins overlap earlier ones.
        const float x = 80.0f + static_cast<float>((i * 37) % 100), y = 200.0f - static_cast<float>(i / 3) * 26.0f - static_cast<float>(i % 3) * 6;
        c.Circle({x, y + 5}, 30, Hex(0x9a6a10));
        c.Circle({x, y}, 30, kCoinFace);
        c.Ring({x, y}, 21, 4, Hex(0xc8901a));
    }
    c.MaskRounded(30);
    return c;
}

PixelCanvas GemPile(int gems, bool coinsBehind)
{
    PixelCanvas c(256, 256);
    c.RadialGradient({128, 110}, 180, kGemGround, kGemGroundDeep);
    if (coinsBehind) c.Circle({180, 80}, 36, kCoinFace);
    const Rgba colours[3] = {kGemFace, Shade(kGemFace, 0.8f), Shade(kGemFace, 1.15f)};
    for (int i = 0; i < gems; ++i) {
        // The stacking of CoinPile with steps of 34 and 8 for the gems. Gem 4 sits at x 80 + 164 %
        // 100 = 144 and y 190 - 34 - 8 = 148.
        const float x = 80.0f + static_cast<float>((i * 41) % 100), y = 190.0f - static_cast<float>(i / 3) * 34.0f - static_cast<float>(i % 3) * 8;
        // Cycling by i % 3 gives the three gems of a layer different shades, so their outlines
        // stay apart where they overlap.
        GemShape(c, {x, y}, 34, colours[i % 3]);
    }
    c.MaskRounded(30);
    return c;
}

PixelCanvas NamePlate(const CharacterArt& ch, const Fonts& f)
{
    PixelCanvas c(512, 128);
    c.RoundedRect(4, 8, 504, 112, 26, Shade(ch.secondary, 1.1f));
    c.RoundedRect(12, 16, 488, 96, 20, ch.primary);
    c.RoundedRect(12, 16, 488, 40, 20, WithAlpha(Shade(ch.primary, 1.3f), 0.6f));
    std::string upper = ch.name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold. It works byte by byte, so it suits single-byte letters.
    for (char& x : upper) x = static_cast<char>(std::toupper(static_cast<unsigned char>(x)));
    c.Text(f.medium, upper, {256, 64}, Rgba{1, 1, 1, 1});
    return c;
}

// A button face: a gradient pill with a light top edge, so white labels read on it.
PixelCanvas ButtonFace(Rgba top, Rgba bottom)
{
    PixelCanvas c(256, 96);
    c.VerticalGradient(top, bottom);
    c.RoundedRect(10, 6, 236, 30, 14, Rgba{1, 1, 1, 0.16f});
    // The gradient fills the whole rectangle; this mask alone gives the button its rounded shape,
    // so it has to come last.
    c.MaskRounded(30);
    return c;
}

// A round carousel tile for the shop entries among the characters.
PixelCanvas ShopAvatar(Rgba inner, Rgba outer, Rgba ring, const std::function<void(PixelCanvas&)>& drawIcon)
{
    PixelCanvas c(256, 256);
    c.RadialGradient({128, 100}, 170, inner, outer);
    // The icon is drawn before the mask, so it may run to the edges and still be cut round; the
    // ring then goes over the cut. Ground and ring sizes equal those in Avatar, so shop tiles and
    // characters match in the carousel.
    drawIcon(c);
    c.MaskCircle();
    c.Ring({128, 128}, 122, 8, ring);
    return c;
}

PixelCanvas Arrow(bool right)
{
    PixelCanvas c(128, 128);
    c.Circle({64, 66}, 58, Hex(0x0e1430));
    c.Circle({64, 64}, 58, Hex(0x2f56d8));
    c.Ring({64, 64}, 55, 4, Hex(0x8fb0ff));
    // Mirrors the triangle about the centre: the tip is at x 94 and the base at 46 for right, 34
    // and 82 for left.
    const float d = right ? 1.0f : -1.0f;
    c.Polygon({{64 + d * 30, 64}, {64 - d * 18, 32}, {64 - d * 18, 96}}, Rgba{1, 1, 1, 1});
    return c;
}

PixelCanvas Banner()
{
    PixelCanvas c(540, 150);
    // The tails run in to x 70 while the panel begins at 40, so the panel, drawn later, hides
    // their inner ends and they seem to come from behind it.
    c.Polygon({{0, 20}, {40, 75}, {0, 130}, {70, 130}, {70, 20}}, Hex(0x7a1420));
    c.Polygon({{540, 20}, {500, 75}, {540, 130}, {470, 130}, {470, 20}}, Hex(0x7a1420));
    c.RoundedRect(40, 6, 460, 138, 18, Hex(0x2a0608));
    c.RoundedRect(46, 12, 448, 126, 14, Hex(0xc62a3a));
    c.RoundedRect(46, 12, 448, 40, 14, Rgba{1, 1, 1, 0.14f});
    return c;
}

// A result ribbon: tails, a frame and a face in the outcome's colours, a star row for a win,
// a crack across the face for a loss. The word itself is a label over it.
PixelCanvas Ribbon(bool victory)
{
    PixelCanvas c(540, 170);
    const Rgba tail = victory ? Hex(0x9a6a10) : Hex(0x3a1a22);
    const Rgba frame = victory ? Hex(0x5a3a04) : Hex(0x0c0e14);
    const Rgba top = victory ? Hex(0xffe27a) : Hex(0x74404c);
    const Rgba bottom = victory ? Hex(0xe8a81e) : Hex(0x3a2028);
    c.Polygon({{0, 30}, {40, 90}, {0, 150}, {70, 150}, {70, 30}}, tail);
    c.Polygon({{540, 30}, {500, 90}, {540, 150}, {470, 150}, {470, 30}}, tail);
    c.RoundedRect(40, 16, 460, 142, 18, frame);
    c.RoundedRect(46, 22, 448, 130, 14, bottom);
    // The lower colour already fills the whole face; this covers its upper 62 pixels, which makes
    // two flat bands rather than a gradient.
    c.RoundedRect(46, 22, 448, 62, 14, top);
    c.RoundedRect(46, 22, 448, 30, 14, Rgba{1, 1, 1, 0.18f});
    if (victory) {
        for (int i = 0; i < 3; ++i) {
            // Stars at x 230, 270 and 310, centred on the 540 pixel width, the middle one larger
            // and higher.
            const float x = 230.0f + 40.0f * static_cast<float>(i), y = i == 1 ? 10.0f : 18.0f;
            const float r = i == 1 ? 16.0f : 12.0f;
            c.Polygon(Star({x, y}, r, r * 0.45f, 5), Hex(0xfff4c0));
        }
    } else {
        // All three strokes meet at (190, 80), so they read as one crack that forks.
        c.Line({150, 30}, {190, 80}, 4, Rgba{0, 0, 0, 0.45f});
        c.Line({190, 80}, {170, 120}, 4, Rgba{0, 0, 0, 0.45f});
        c.Line({190, 80}, {235, 100}, 3, Rgba{0, 0, 0, 0.4f});
    }
    return c;
}

// The ring around the chosen move's button: a glowing golden frame, open in the middle.
PixelCanvas SelectionRing()
{
    PixelCanvas c(160, 160);
    // Builds a square frame from four bars, leaving the middle untouched. Inset is the distance
    // from the picture's edge: with inset 3 and thickness 8, the far bars begin at 160 - 3 - 8 =
    // 149.
    auto frame = [&c](float inset, float thickness, Rgba colour) {
        const float length = 160.0f - 2.0f * inset;
        c.RoundedRect(inset, inset, length, thickness, thickness * 0.5f, colour);
        c.RoundedRect(inset, 160.0f - inset - thickness, length, thickness, thickness * 0.5f, colour);
        c.RoundedRect(inset, inset, thickness, length, thickness * 0.5f, colour);
        c.RoundedRect(160.0f - inset - thickness, inset, thickness, length, thickness * 0.5f, colour);
    };
    // The faint frame covers pixels 0 to 14 from the edge and the solid one 3 to 11, so 3 pixels
    // of glow remain on either side. Swapped, the glow would tint the solid frame.
    frame(0, 14, Rgba{1.0f, 0.85f, 0.3f, 0.3f});
    frame(3, 8, Hex(0xffd24a));
    return c;
}

PixelCanvas Heart()
{
    PixelCanvas c(64, 64);
    c.Polygon({{32, 58}, {6, 30}, {6, 16}, {18, 6}, {32, 16}, {46, 6}, {58, 16}, {58, 30}}, Hex(0xe2304a));
    c.Circle({20, 18}, 5, Rgba{1, 1, 1, 0.6f});
    return c;
}

// A how-to-play page: a dark card whose three marks hint at the rule it explains.
PixelCanvas HowToPlayPanel(int page)
{
    PixelCanvas c(480, 400);
    c.RoundedRect(0, 0, 480, 400, 28, Rgba{0.05f, 0.06f, 0.12f, 0.9f});
    c.RoundedRect(6, 6, 468, 388, 24, Rgba{0.12f, 0.15f, 0.3f, 0.9f});
    // The mark whose number equals page is drawn larger and at full strength, the other two small
    // and half faded.
    const Rgba marks[3] = {Hex(0xe2304a), Hex(0x3fd8f0), Hex(0xf2c230)};
    for (int i = 0; i < 3; ++i)
        c.Circle({170.0f + 70.0f * static_cast<float>(i), 350}, i == page ? 16.0f : 10.0f, WithAlpha(marks[i], i == page ? 1.0f : 0.5f));
    return c;
}

// A padlock, shut: a steel shackle over a gold body with a keyhole.
PixelCanvas Lock()
{
    PixelCanvas c(128, 128);
    // The shackle is two whole rings, the dark one slightly larger as an outline. The body, drawn
    // next, hides their lower halves and leaves an arch.
    c.Ring({64, 50}, 30, 11, Hex(0x1a1f33));
    c.Ring({64, 48}, 28, 8, Hex(0xc9d2e6));
    c.RoundedRect(22, 54, 84, 66, 14, Hex(0x5e3e08));
    c.RoundedRect(24, 54, 80, 62, 12, Hex(0xf2c230));
    c.RoundedRect(30, 58, 68, 14, 6, Rgba{1, 1, 1, 0.25f});
    c.Circle({64, 82}, 9, Hex(0x3a2606));
    c.Polygon({{59, 84}, {69, 84}, {72, 104}, {56, 104}}, Hex(0x3a2606));
    return c;
}

// A gear: a toothed wheel with a hole.
PixelCanvas Gear()
{
    PixelCanvas c(128, 128);
    const Rgba steel = Hex(0xdfe6f5);
    std::vector<Point> teeth;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 4; ++i) {
        // Four corners to a tooth, 11.25 degrees apart: two on the outer radius, two on the inner.
        // Stepping back half a corner puts the first two at -5.6 and +5.6 degrees, so the tooth is
        // centred on the axis.
        const float a = 2 * kPi * (static_cast<float>(i) - 0.5f) / (kTeeth * 4);
        const float r = (i % 4 == 0 || i % 4 == 1) ? 58.0f : 44.0f;
        teeth.push_back({64 + std::cos(a) * r, 64 + std::sin(a) * r});
    }
    c.Polygon(teeth, steel);
    // Straight edges between the inner corners dip below radius 44; this disc fills them out to a
    // round rim.
    c.Circle({64, 64}, 44, steel);
    // The hole is a dark disc painted on the steel, not a transparent opening.
    c.Circle({64, 64}, 19, Hex(0x1c2548));
    c.Ring({64, 64}, 22, 5, Hex(0x8a96b8));
    return c;
}

// The shutter: a round button with a camera on it.
PixelCanvas Camera()
{
    PixelCanvas c(192, 192);
    c.Circle({96, 100}, 90, Hex(0x0e1430));
    c.Circle({96, 96}, 90, Hex(0xf4f6fb));
    c.Ring({96, 96}, 84, 6, Hex(0x2f56d8));
    c.RoundedRect(46, 66, 100, 70, 14, Hex(0x1a2246));
    c.RoundedRect(70, 54, 40, 18, 6, Hex(0x1a2246));
    c.Circle({96, 101}, 25, Hex(0xf4f6fb));
    c.Circle({96, 101}, 18, Hex(0x2f56d8));
    c.Circle({88, 94}, 5, Rgba{1, 1, 1, 0.8f});
    return c;
}

PixelCanvas Loading()
{
    PixelCanvas c(128, 128);
    for (int i = 0; i < 12; ++i) {
        // Starts at the top and goes clockwise. Opacity climbs from 0.15 at the first dot to 1 at
        // the twelfth, so the brightest dot sits just before the faintest, like the head of a
        // turning trail.
        const float a = 2 * kPi * static_cast<float>(i) / 12 - kPi / 2;
        c.Circle({64 + std::cos(a) * 46, 64 + std::sin(a) * 46}, 9, Rgba{1, 1, 1, 0.15f + 0.85f * static_cast<float>(i) / 11});
    }
    return c;
}

} // namespace

int WriteSprites(const std::string& spritesDir, const std::string& catalogFile, const Fonts& f, ModelPictures& models)
{
    Writer w{spritesDir};
    // Each character's avatar and portrait show its own model.
    std::map<std::string, PixelCanvas> avatars;
    for (const CharacterArt& ch : Roster()) {
        std::string error;
        const auto head = models.Take(ch.id, Framing::HeadAndShoulders, kAvatarModelSize, kAvatarModelSize, &error);
        // The full figure is asked for only once the head has succeeded, so the error text still
        // belongs to the call that failed.
        const auto figure = head ? models.Take(ch.id, Framing::FullFigure, kPortraitWidth, kPortraitHeight, &error) : std::nullopt;
        if (!head || !figure) {
            std::cerr << "Could not draw the model of " << ch.id << ": " << error << '\n';
            // Stops the whole run; files already saved stay on disk.
            return -1;
        }
        const std::string id = Lower(ch.id);
        // Keyed by the id as written, not lowercased, because catalog ids are looked up exactly as
        // they stand. For a repeated id, emplace keeps the first avatar.
        avatars.emplace(ch.id, Avatar(ch, f, *head));
        w.Save(avatars.at(ch.id), "avatars/" + id);
        // The combat HUD's portraits: the name is a label beside them, readable at any size.
        w.Save(ModelPortrait(ch, *figure), "portraits/" + id);
        // Poses 1 to 3 are the raised, forward and wide arms in Figure; these pictures use the
        // drawn figure, not the model.
        for (int pose = 1; pose <= 3; ++pose) w.Save(Portrait(ch, f, pose, false), "poses/" + id + "_" + std::to_string(pose));
        w.Save(MoveIcon(ch, Move::Melee), "skills/" + id + "_melee");
        w.Save(MoveIcon(ch, Move::Ranged), "skills/" + id + "_ranged");
        w.Save(MoveIcon(ch, Move::Special), "skills/" + id + "_special");
    }
    w.Save(Coin(), "ui/coin");
    w.Save(Gem(), "ui/gem");
    w.Save(Loading(), "ui/loading");
    w.Save(Logo(f), "ui/logo");
    w.Save(Lock(), "ui/lock");
    w.Save(Gear(), "ui/settings");
    w.Save(Camera(), "ui/camera");
    {
        PixelCanvas p(128, 128);
        p.RoundedRect(0, 0, 128, 128, 20, Rgba{0.08f, 0.1f, 0.18f, 0.92f});
        p.RoundedRect(3, 3, 122, 122, 18, Rgba{0.14f, 0.17f, 0.3f, 0.9f});
        w.Save(p, "ui/panel");
        w.Save(Heart(), "ui/hp_pip");
    }
    for (int i = 0; i < 3; ++i) w.Save(MenuBackground(i), "backgrounds/menu_" + std::to_string(i + 1));
    // Every button of the game has this face; the one that gives a match up is red.
    w.Save(ButtonFace(Hex(0x4f7dff), Hex(0x2536a8)), "ui/button");
    w.Save(ButtonFace(Hex(0xf0585c), Hex(0x9a1c24)), "ui/button_danger");
    w.Save(SelectionRing(), "ui/selection_ring");
    w.Save(Ribbon(true), "ui/ribbon_victory");
    w.Save(Ribbon(false), "ui/ribbon_defeat");

    // The shop's entries in the character carousel.
    w.Save(ShopAvatar(Hex(0x5a3a9a), Hex(0x160c30), kCoinFace, [](PixelCanvas& c) {
        c.RoundedRect(58, 110, 140, 90, 10, Hex(0x7a4a22));
        c.RoundedRect(58, 110, 140, 26, 8, Hex(0x5e3818));
        c.RoundedRect(118, 104, 20, 96, 4, kCoinFace);
        GemShape(c, {128, 78}, 28, kGemFace);
    }), "avatars/bundle");
    w.Save(ShopAvatar(Hex(0x6a5010), Hex(0x1c1404), kCoinFace, [](PixelCanvas& c) {
        for (int i = 0; i < 3; ++i) {
            const float x = 96.0f + 32.0f * static_cast<float>(i), y = 150.0f - 20.0f * static_cast<float>(i % 2);
            c.Circle({x, y + 6}, 44, Hex(0x9a6a10));
            c.Circle({x, y}, 44, kCoinFace);
            c.Ring({x, y}, 31, 5, Hex(0xc8901a));
        }
    }), "avatars/coin");
    w.Save(ShopAvatar(kGemGround, kGemGroundDeep, kGemFace, [](PixelCanvas& c) {
        GemShape(c, {128, 132}, 72, kGemFace);
        c.Circle({98, 90}, 9, Rgba{1, 1, 1, 0.8f});
    }), "avatars/gem");
    w.Save(PoseBackground(false), "backgrounds/pose_zephon");
    w.Save(PoseBackground(true), "backgrounds/pose_kaiju");

    // Shop icons for every catalog item, by its tag.
    std::ifstream in(catalogFile);
    // A file that could not be opened reads as empty input, which the parser rejects with an
    // exception, so a missing catalog and a malformed one both end in the handler below.
    nlohmann::json catalog;
    try {
        in >> catalog;
    } catch (const std::exception& e) {
        std::cerr << "Could not read the catalog " << catalogFile << ": " << e.what() << '\n';
        return -1;
    }
    for (const auto& item : catalog.value("items", nlohmann::json::array())) {
        const std::string id = item.value("ItemId", "");
        const auto tags = item.value("Tags", std::vector<std::string>{});
        const std::string tag = tags.empty() ? "" : tags.front();
        // Without an id there is no file name to save under.
        if (id.empty()) continue;
        const auto bundled = item.value("Bundle", nlohmann::json::object()).value("BundledVirtualCurrencies", nlohmann::json::object());
        // A single measure of a pack's size, with one GM counted as ten CN: 5000 CN and 150 GM
        // make 6500. Absent amounts count as 0.
        const int amount = bundled.value("CN", 0) + bundled.value("GM", 0) * 10;
        // True when a coin item has a GM price, or any other item a CN price. The piles then show
        // the other currency behind them.
        const bool paidInOther = item.value("VirtualCurrencyPrices", nlohmann::json::object()).contains(tag == "COIN" ? "GM" : "CN");
        PixelCanvas icon(256, 256);
        if (tag == "CHARACTER") {
            if (const auto avatar = avatars.find(id); avatar != avatars.end()) icon = avatar->second;
        } else if (tag == "BUNDLE") {
            // The gold band needs more than 6000; exactly 6000 still gets the grey one.
            icon = Chest(amount > 6000 ? kCoinFace : Hex(0xc0c8d8));
        } else if (tag == "COIN") {
            // One coin per 500, kept between 2 and 9: an amount of 2500 shows 5, anything under
            // 1500 shows 2, and 4500 or more shows 9.
            icon = CoinPile(std::clamp(amount / 500, 2, 9), paidInOther);
        } else {
            // Items with an unknown tag, or none, also end up here. An amount of 120 shows 3 gems,
            // and 360 or more shows the full 7.
            icon = GemPile(std::clamp(amount / 60 + 1, 1, 7), paidInOther);
        }
        w.Save(icon, "shop/" + Lower(id));
    }

    // The prototype arena's pictures: its two fighters' portraits, name plates and move buttons.
    for (const CharacterArt& ch : Roster()) {
        // The ids are compared in their original upper case, before Lower makes the file name.
        if (ch.id != "ZEPHONAR" && ch.id != "GROMMEK") continue;
        const std::string id = Lower(ch.id);
        w.Save(Portrait(ch, f, 2, false), "prototype/portrait_" + id);
        // The same plate is saved under three names, so a change to NamePlate reaches all of them.
        w.Save(NamePlate(ch, f), "prototype/name_" + id);
        w.Save(NamePlate(ch, f), "prototype/nameplate_" + id);
        w.Save(NamePlate(ch, f), "prototype/charname_" + id);
        w.Save(MoveIcon(ch, Move::Melee), "prototype/melee_" + id);
        w.Save(MoveIcon(ch, Move::Quickshot), "prototype/quickshot_" + id);
        w.Save(MoveIcon(ch, Move::Ranged), "prototype/ranged_" + id);
    }
    // The prototype's own buttons, arrows, banner, health mark, title background and pages.
    w.Save(ButtonFace(Hex(0xff9a3a), Hex(0xc2461a)), "prototype/button");
    w.Save(ButtonFace(Hex(0x4ad86a), Hex(0x1a8a3a)), "prototype/button_start");
    w.Save(Arrow(false), "prototype/arrow_left");
    w.Save(Arrow(true), "prototype/arrow_right");
    w.Save(Banner(), "prototype/banner");
    w.Save(Ribbon(true), "prototype/banner_victory");
    w.Save(Ribbon(false), "prototype/banner_defeat");
    w.Save(Heart(), "prototype/health");
    w.Save(MenuBackground(0), "prototype/title_background");
    for (int page = 0; page < 3; ++page) w.Save(HowToPlayPanel(page), "prototype/panel_" + std::to_string(page));
    // One failed save anywhere gives -1; otherwise the result is the number of files saved, the
    // same picture under two names counting twice.
    return w.failed ? -1 : w.count;
}

} // namespace contentgen
