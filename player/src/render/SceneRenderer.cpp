// The frame's passes in their order.
#include "player/render/SceneRenderer.h"

namespace player {

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, std::filesystem::path contentRoot, std::string fontPath)
    : renderer_(renderer)
    , textures_(renderer, std::move(contentRoot))
    , text_(renderer, std::move(fontPath))
    , world_(renderer)
{
}

SDL_Point SceneRenderer::OutputSize() const
{
    SDL_Point size{0, 0};
    SDL_GetRendererOutputSize(&renderer_, &size.x, &size.y);
    return size;
}

void SceneRenderer::Render(const engine::Engine& engine)
{
    const SDL_Point size = OutputSize();
    if (!world_.Draw(engine, size.x, size.y)) {
        // No 3D in this scene: the UI lies on a plain dark ground.
        SDL_SetRenderDrawColor(&renderer_, 16, 18, 26, 255);
        SDL_RenderClear(&renderer_);
    }
    const Painter painter{renderer_, textures_, text_, size.x, size.y};
    canvases_.Draw(engine, painter);
    for (Overlay* overlay : overlays_) overlay->Draw(painter);
    text_.EndFrame();
}

} // namespace player
