// The UI pass: every shown canvas in sorting order, each object's graphics before its
// children's. Images draw their sprite (a tinted placeholder when the file is missing) or a
// flat colour; labels their rich-text runs; a button that can't be used now is drawn dimmed,
// with everything on it, and one held down darker and pushed down; canvas groups fade their
// subtree; a scroll view clips its subtree to
// its viewport; UI objects turn by their z angle.
#pragma once

#include <vector>

#include <SDL.h>

#include "player/render/CanvasSpace.h"
#include "player/render/Painter.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace player {

class CanvasRenderer {
public:
    void Draw(const engine::Engine& engine, const Painter& painter);

    // What a button held down looks like: darker, and pushed down by this share of its height.
    static constexpr engine::Color kPressedTint{0.7f, 0.7f, 0.7f, 1.0f};
    static constexpr float kPressedDrop = 0.05f;

private:
    struct NodeState {
        bool dimmed = false;
        engine::Color dimTint; // of the button that can't be used, when dimmed
        float degrees = 0; // summed z turns of the object and its parents
        bool pressed = false;
        float drop = 0; // pixels the held button and everything on it move down
    };
    void DrawNode(const engine::GameObject& object, NodeState state, const Painter& painter);
    void PushClip(const ScreenRect& rect, const Painter& painter);
    void PopClip(const Painter& painter);

    CanvasSpace space_;
    std::vector<SDL_Rect> clips_;
};

} // namespace player
