// Drawing the UI widgets.
#include "player/render/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace player {
namespace {

// Draws the trees of UI objects through SDL. Draw takes the canvases in the order of RootCanvases,
// sets space_ for each and walks its tree with DrawNode, which draws an object's own images and
// labels before its children, so children land on top. Dimming, press tint, drop and rotation
// travel down in a NodeState passed by value, so siblings don't affect each other. Clipping lives
// in the shared clips_ stack instead, so each push must be matched by a pop once the children are
// drawn.
engine::Color Times(engine::Color c, engine::Color t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; }

engine::Color Tinted(engine::Color c, bool dimmed, engine::Color t, bool pressed = false)
{
    if (dimmed) c = Times(c, t);
    if (pressed) c = Times(c, CanvasRenderer::kPressedTint);
    return c;
}

// Adding 0.5 before the cut rounds to the nearest step: 0.5 gives 128 and 1.0 gives 255.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

float ZDegrees(const engine::GameObject& object)
{
    float z = object.transform().localEulerAngles().z;
    // Turns 350 into -10, so that a tiny turn backwards, such as 359.995, also counts as nearly 0
    // in DrawImage.
    if (z > 180.0f) z -= 360.0f;
    return z;
}

// The button on the object that can't be used now, if any.
const engine::ui::Button* Unusable(const engine::GameObject& object)
{
    // A disabled Button component is passed over, so it doesn't dim the object.
    for (const engine::ui::Button* b : object.GetComponents<engine::ui::Button>())
        if (b->enabled() && !b->IsInteractable()) return b;
    return nullptr;
}

// A button on the object held down now, that can be used.
bool Held(const engine::GameObject& object)
{
    for (const engine::ui::Button* b : object.GetComponents<engine::ui::Button>())
        if (b->enabled() && b->pressed && b->IsInteractable()) return true;
    return false;
}

void DrawImage(const engine::ui::Image& image, const ScreenRect& r, float degrees, bool dimmed, engine::Color dimTint,
    bool pressed, const Painter& painter)
{
    const engine::Color color = Tinted(image.EffectiveColor(), dimmed, dimTint, pressed);
    if (color.a <= 0.0f) return;
    // The pivot's y runs up from the bottom edge while screen y runs down, hence 1 - y: a pivot y
    // of 0.25 on a rect 100 high lies 75 below its top.
    const engine::Vector2 pivotScreen{r.x + r.w * image.GetComponent<engine::ui::RectTransform>()->pivot().x,
                                      r.y + r.h * (1.0f - image.GetComponent<engine::ui::RectTransform>()->pivot().y)};
    if (!image.sprite) {
        if (std::fabs(degrees) < 0.01f) painter.FillRect(r, color);
        else painter.FillRotated(r, color, degrees, pivotScreen);
        return;
    }
    if (painter.textures.keepsSizes() && std::fabs(degrees) < 0.01f) {
        // Where SDL puts a picture drawn at a rect of floats: each value cut to whole pixels.
        const SDL_Rect at{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
        const SDL_Color tint{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
        // A null result is no failure: the picture is then drawn from the plain texture below.
        if (SDL_Texture* sized = painter.textures.GetSized(image.sprite->path, at.w, at.h, tint)) {
            SDL_SetTextureColorMod(sized, 255, 255, 255); // the file's own texture may carry another's
            SDL_SetTextureAlphaMod(sized, 255);
            SDL_RenderCopy(&painter.renderer, sized, nullptr, &at);
            return;
        }
    }
    SDL_Texture* texture = painter.textures.Get(image.sprite->path);
    if (!texture) {
        // A picture we don't have: a muted block in the tint, crossed, so the gap is seen.
        const engine::Color block{0.35f + 0.3f * color.r, 0.3f + 0.3f * color.g, 0.4f + 0.3f * color.b, color.a * 0.85f};
        painter.FillRotated(r, block, degrees, pivotScreen);
        painter.Outline(r, {1, 1, 1, 0.35f * color.a}, 2.0f);
        return;
    }
    // SDL keeps these values on the texture, so both are set before each draw; otherwise the tint
    // of an earlier image using the same texture would show.
    SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(texture, Byte(color.a));
    const SDL_FRect dst{r.x, r.y, r.w, r.h};
    // SDL wants the centre of rotation relative to dst, not to the screen.
    const SDL_FPoint centre{pivotScreen.x - r.x, pivotScreen.y - r.y};
    // SDL turns clockwise on the screen; canvas angles turn counter-clockwise.
    SDL_RenderCopyExF(&painter.renderer, texture, nullptr, &dst, -degrees, &centre, SDL_FLIP_NONE);
}

} // namespace

void CanvasRenderer::PushClip(const ScreenRect& r, const Painter& painter)
{
    SDL_Rect rect{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.w)),
                  static_cast<int>(std::ceil(r.h))};
    if (!clips_.empty()) {
        SDL_Rect both;
        // Without an overlap a zero-sized rect is stored, so that clips nested inside it come out
        // empty too.
        if (!SDL_IntersectRect(&rect, &clips_.back(), &both)) both = {rect.x, rect.y, 0, 0};
        rect = both;
    }
    clips_.push_back(rect);
    // An empty clip rect would mean "no clipping" to SDL; a 0-sized view shows nothing instead.
    SDL_Rect applied = rect;
    if (applied.w <= 0 || applied.h <= 0) applied = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(&painter.renderer, &applied);
}

void CanvasRenderer::PopClip(const Painter& painter)
{
    // Needs an earlier PushClip, as pop_back on an empty vector is undefined.
    clips_.pop_back();
    if (clips_.empty()) SDL_RenderSetClipRect(&painter.renderer, nullptr);
    else SDL_RenderSetClipRect(&painter.renderer, &clips_.back());
}

void CanvasRenderer::DrawNode(const engine::GameObject& object, NodeState state, const Painter& painter)
{
    // Returning before the children are reached hides the whole subtree.
    if (!object.activeSelf() || object.destroyRequested()) return;
    // The outermost unusable button decides the tint for everything beneath it. Once dimmed,
    // deeper buttons aren't asked, so disabled tints don't multiply.
    if (const engine::ui::Button* unusable = state.dimmed ? nullptr : Unusable(object)) {
        state.dimmed = true;
        state.dimTint = unusable->disabledColor;
    }
    // Angles add up down the tree: an object turned by 30 in a parent turned by 20 is drawn at 50.
    state.degrees += ZDegrees(object);
    const auto* rect = object.GetComponent<engine::ui::RectTransform>();
    if (rect && !state.dimmed && Held(object)) {
        state.pressed = true;
        // A share of the button's height in pixels. It goes down with the state, so a label inside
        // the button moves along with it.
        state.drop += space_.ToScreen(rect->WorldRect()).h * kPressedDrop;
    }

    if (rect) {
        ScreenRect r = space_.ToScreen(rect->WorldRect());
        r.y += state.drop;
        for (const auto& component : object.components()) {
            if (!component->enabled()) continue;
            if (const auto* image = dynamic_cast<const engine::ui::Image*>(component.get())) {
                DrawImage(*image, r, state.degrees, state.dimmed, state.dimTint, state.pressed, painter);
            } else if (const auto* label = dynamic_cast<const engine::ui::Label*>(component.get())) {
                // How far EffectiveColor lowers the label's own alpha: 0.4 over an own alpha of
                // 0.8 gives 0.5. The floor avoids dividing by zero for a fully clear label.
                const float alpha = label->EffectiveColor().a / std::max(0.0001f, label->color.a);
                auto runs = label->DisplayRuns();
                if (state.dimmed || state.pressed)
                    for (auto& run : runs) run.color = Tinted(run.color, state.dimmed, state.dimTint, state.pressed);
                painter.text.Draw(runs, r, label->fontSize * space_.pixelsPerUnit(), label->alignment, alpha);
            }
        }
    }

    const engine::ui::ScrollRect* scroll = object.GetComponent<engine::ui::ScrollRect>();
    bool clipped = false;
    if (scroll && scroll->enabled()) {
        // Without a viewport the scroll object's own rect clips. The object's own widgets are
        // already drawn by now, so the clip holds only for its children.
        const engine::ui::RectTransform* view = scroll->viewport ? scroll->viewport : object.GetComponent<engine::ui::RectTransform>();
        if (view) {
            PushClip(space_.ToScreen(view->WorldRect()), painter);
            clipped = true;
        }
    }
    for (const auto& child : object.children()) DrawNode(*child, state, painter);
    if (clipped) PopClip(painter);
}

void CanvasRenderer::Draw(const engine::Engine& engine, const Painter& painter)
{
    for (const engine::ui::Canvas* canvas : RootCanvases(engine)) {
        // Must be set before DrawNode, which maps each rect through space_.
        space_ = CanvasSpace(canvas->gameObject(), static_cast<float>(painter.width), static_cast<float>(painter.height));
        DrawNode(canvas->gameObject(), NodeState{}, painter);
    }
    clips_.clear();
    SDL_RenderSetClipRect(&painter.renderer, nullptr);
}

} // namespace player
