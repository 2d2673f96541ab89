// The layout check.
#include "player/render/LayoutCheck.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "player/render/CanvasSpace.h"
#include "player/render/TextPainter.h"

namespace player {
namespace {

// Pixels a rect may pass the window's edge, or two texts share, before it shows.
constexpr float kSlack = 1.5f;
// A shade this close to the window's size, catching taps, is a modal backdrop.
constexpr float kFullScreen = 0.98f;
// A picture this solid hides what was drawn under it.
constexpr float kOpaque = 0.99f;
// A panel this solid behind a text keeps it readable over a model.
constexpr float kBacking = 0.8f;
// Pixels of a model a text may cover before it shows.
constexpr float kModelSlack = 4.0f;

// Walks the parent links up to the root and puts each name in front, so an object c under b under
// a reads "a/b/c".
std::string PathOf(const engine::GameObject& object)
{
    std::string path = object.name();
    for (const engine::GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Each edge gets the slack on its own, so a rect 103 wide centred on one 100 wide still counts as
// inside.
bool Inside(const ScreenRect& inner, const ScreenRect& outer)
{
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.w <= outer.x + outer.w + kSlack
        && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

std::optional<ScreenRect> Intersect(const ScreenRect& a, const ScreenRect& b, float slack = kSlack)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 - x0 <= slack || y1 - y0 <= slack) return std::nullopt;
    return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

struct PlacedText {
    std::string path;
    std::string text;
    ScreenRect extent;
    bool backed = false; // on a solid panel: a model behind it does not show through
};

// Walks the canvases one after another and keeps the texts still showing at that point. A later
// picture can take texts out again, so texts are compared with each other and with the models only
// in Finish. Window problems are noted at once and stay, even if something covers the object
// afterwards.
class Checker {
public:
    // The models are checked against the window here, before a backdrop met in the walk can empty
    // the list.
    Checker(TextPainter& text, float w, float h, const std::vector<ModelOnScreen>& models)
        : text_(text)
        , screen_{0, 0, w, h}
        , models_(models)
    {
        for (const ModelOnScreen& model : models_)
            if (model.rect.x < -kSlack || model.rect.y < -kSlack || model.rect.x + model.rect.w > w + kSlack
                || model.rect.y + model.rect.h > h + kSlack)
                problems_.push_back(fmt::format("the model {0} leaves the window ({1:.0f},{2:.0f} {3:.0f}x{4:.0f} in {5:.0f}x{6:.0f})",
                    model.path, model.rect.x, model.rect.y, model.rect.w, model.rect.h, w, h));
    }

    void Canvas(const engine::GameObject& root)
    {
        // Set before the walk, since rects and font sizes go through this canvas's mapping; in
        // window pixels, texts of different canvases can be compared.
        space_ = CanvasSpace(root, screen_.w, screen_.h);
        Visit(root, std::nullopt);
    }

    // Call it after the last canvas. The inner loop starts behind i, so a pair of texts is
    // reported once and no text is compared with itself.
    std::vector<std::string> Finish()
    {
        for (std::size_t i = 0; i < texts_.size(); ++i)
            for (std::size_t j = i + 1; j < texts_.size(); ++j)
                if (Intersect(texts_[i].extent, texts_[j].extent))
                    problems_.push_back(fmt::format("the text \"{0}\" of {1} overlaps \"{2}\" of {3}", texts_[i].text,
                        texts_[i].path, texts_[j].text, texts_[j].path));
        for (const PlacedText& t : texts_) {
            if (t.backed) continue;
            for (const ModelOnScreen& model : models_)
                if (Intersect(t.extent, model.rect, kModelSlack))
                    problems_.push_back(fmt::format("the text \"{0}\" of {1} lies over the model {2}", t.text, t.path, model.path));
        }
        return problems_;
    }

private:
    void OutsideCheck(const engine::GameObject& object, const ScreenRect& r, const char* what)
    {
        if (r.x < -kSlack || r.y < -kSlack || r.x + r.w > screen_.w + kSlack || r.y + r.h > screen_.h + kSlack)
            problems_.push_back(fmt::format("the {0} {1} leaves the window ({2:.0f},{3:.0f} {4:.0f}x{5:.0f} in {6:.0f}x{7:.0f})",
                what, PathOf(object), r.x, r.y, r.w, r.h, screen_.w, screen_.h));
    }

    // Handles an object before its children, because a picture acts only on texts recorded before
    // it. An inactive object takes its whole subtree out of the check. The clip is passed by
    // value, so a scroll view narrows it for its own children and not for its siblings.
    void Visit(const engine::GameObject& object, std::optional<ScreenRect> clip)
    {
        if (!object.activeSelf() || object.destroyRequested()) return;
        if (const auto* rect = object.GetComponent<engine::ui::RectTransform>()) {
            const ScreenRect r = space_.ToScreen(rect->WorldRect());
            for (const auto& component : object.components()) {
                if (!component->enabled()) continue;
                // Components go in their stored order, so a label behind a solid image on the same
                // object finds that image among the backings.
                if (const auto* image = dynamic_cast<const engine::ui::Image*>(component.get())) Picture(object, *image, r, clip);
                else if (const auto* label = dynamic_cast<const engine::ui::Label*>(component.get())) Text(object, *label, r, clip);
            }
        }
        // Narrowed after the object's own components, so the scroll view's own picture is still
        // judged by the clip from above.
        if (const auto* scroll = object.GetComponent<engine::ui::ScrollRect>(); scroll && scroll->enabled()) {
            const engine::ui::RectTransform* view = scroll->viewport ? scroll->viewport : object.GetComponent<engine::ui::RectTransform>();
            if (view) {
                const ScreenRect v = space_.ToScreen(view->WorldRect());
                clip = clip ? Intersect(*clip, v) : std::optional<ScreenRect>(v);
                // The return matters: an empty clip handed on would mean "not clipped", and the
                // hidden children would be checked as if they showed.
                if (!clip) return; // nothing of it shows
            }
        }
        for (const auto& child : object.children()) Visit(*child, clip);
    }

    void Picture(const engine::GameObject& object, const engine::ui::Image& image, const ScreenRect& r,
        const std::optional<ScreenRect>& clip)
    {
        // Dropped before the backdrop test, so an invisible full-window tap catcher hides no
        // texts.
        if (image.EffectiveColor().a <= 0.0f) return;
        // Clipped pictures are also left out of the backings and hide no texts.
        if (clip) return; // shows only inside its scroll view
        OutsideCheck(object, r, "picture");
        // A backdrop over the whole window: what lies under it is covered (the models too, when
        // nothing shows through it).
        if (image.raycastTarget && r.w >= screen_.w * kFullScreen && r.h >= screen_.h * kFullScreen) {
            // Any visible backdrop drops the texts, even a half-transparent one, while the models
            // need an alpha of kOpaque to go.
            texts_.clear();
            if (image.EffectiveColor().a >= kOpaque) models_.clear();
        }
        // A panel with an alpha of 0.9 backs the texts that come after it but erases none below
        // it.
        if (image.EffectiveColor().a >= kBacking) backings_.push_back(r);
        // An opaque page drawn over texts hides those it covers whole (one only partly covered
        // still shows, and counts).
        if (image.EffectiveColor().a >= kOpaque)
            std::erase_if(texts_, [&](const PlacedText& t) { return Inside(t.extent, r); });
    }

    void Text(const engine::GameObject& object, const engine::ui::Label& label, const ScreenRect& r,
        const std::optional<ScreenRect>& clip)
    {
        if (label.EffectiveColor().a <= 0.0f) return;
        const auto runs = label.DisplayRuns();
        std::string plain;
        for (const auto& run : runs) plain += run.text;
        if (plain.find_first_not_of(" \n") == std::string::npos) return;
        std::optional<ScreenRect> extent = text_.Measure(runs, r, label.fontSize * space_.pixelsPerUnit(), label.alignment);
        if (!extent) return;
        if (clip) {
            // Only the part inside the scroll view is compared later; a text scrolled out of view
            // is dropped.
            extent = Intersect(*extent, *clip);
            if (!extent) return;
        } else {
            OutsideCheck(object, *extent, "text");
        }
        // One panel must hold the whole extent: two side by side that cover half each do not back
        // the text. Panels that come later in the walk do not count.
        const bool backed = std::any_of(backings_.begin(), backings_.end(), [&](const ScreenRect& b) { return Inside(*extent, b); });
        texts_.push_back({PathOf(object), plain, *extent, backed});
    }

    TextPainter& text_;
    ScreenRect screen_;
    CanvasSpace space_;
    // A copy, so that a backdrop can clear it without touching the caller's list.
    std::vector<ModelOnScreen> models_;
    std::vector<PlacedText> texts_;
    std::vector<ScreenRect> backings_; // solid panels drawn so far
    std::vector<std::string> problems_;
};

} // namespace

std::vector<std::string> CheckLayout(const engine::Engine& engine, TextPainter& text, float screenWidth, float screenHeight,
    const std::vector<ModelOnScreen>& models)
{
    // One checker serves all root canvases, so texts of different canvases are compared and a
    // later canvas's backdrop covers the earlier ones.
    Checker checker(text, screenWidth, screenHeight, models);
    for (const engine::ui::Canvas* canvas : RootCanvases(engine)) checker.Canvas(canvas->gameObject());
    return checker.Finish();
}

} // namespace player
