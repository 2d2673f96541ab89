// One frame's picture of the engine's world: the 3D world, the canvases in sorting order,
// then the host's own overlays (the store dialog). A reader of the scene only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "player/render/CanvasRenderer.h"
#include "player/render/Painter.h"
#include "player/render/TextPainter.h"
#include "player/render/TextureCache.h"
#include "player/render/WorldRenderer.h"

namespace engine {
class Engine;
}

namespace player {

// Something the host draws over the scene.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual void Draw(const Painter& painter) = 0;
};

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer& renderer, std::filesystem::path contentRoot, std::string fontPath = {});

    // Draws the whole frame into the renderer's target (not presented).
    void Render(const engine::Engine& engine);
    void AddOverlay(Overlay& overlay) { overlays_.push_back(&overlay); }

    // The size of the renderer's target in pixels.
    SDL_Point OutputSize() const;
    TextPainter& text() { return text_; }
    const WorldRenderer& world() const { return world_; }
    void TargetsLost() { world_.TargetsLost(); }

private:
    SDL_Renderer& renderer_;
    TextureCache textures_;
    TextPainter text_;
    WorldRenderer world_;
    CanvasRenderer canvases_;
    std::vector<Overlay*> overlays_;
};

} // namespace player
