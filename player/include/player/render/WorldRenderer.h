// The 3D pass: every shown model part seen from the active camera, flat-shaded by the scene's
// light and drawn back to front (painter's order) as coloured triangles. Behind the models lies
// the simulated camera view when the scene asks for one; the plane finder's state lies between.
//
// Models move with their animator: the nearest object at or above a part that carries an
// Animator is the model's root, and its "Animation" value (rest, three attacks, hit, defeat,
// victory) and time in that state decide the pose: lunges, hops, falls, swinging limbs.
#pragma once

#include <array>
#include <vector>

#include <SDL.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "player/render/ModelOnScreen.h"
#include "player/render/RowBatch.h"
#include "player/render/TurnedBackdrop.h"
#include "player/render/WorldMatrix.h"

namespace engine {
class Animator;
class Engine;
class GameObject;
} // namespace engine

namespace engine::render {
class ModelPart;
class SimulatedCameraView;
} // namespace engine::render

namespace player {

struct ViewSetup {
    engine::Vector3 position;
    engine::Quaternion inverseRotation;
    float focal = 1.0f; // pixels per unit of x/z and y/z
    float nearPlane = 0.05f;
    float width = 0, height = 0;
    float centreX = 0, centreY = 0; // where the view's axis meets the screen, pixels
    engine::Vector3 lightDirection; // unit, where the light travels
    engine::Color lightColor;
    float ambient = 0.35f;
};

class WorldRenderer {
public:
    explicit WorldRenderer(SDL_Renderer& renderer)
        : renderer_(renderer)
    {
    }
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Fills the screen with the camera's background and draws the world. Without a camera and
    // without models it draws nothing and returns false.
    bool Draw(const engine::Engine& engine, int width, int height);

    // Triangles in the last frame's picture, the backdrop's included however it was laid down
    // (for the benchmark and the tests).
    std::size_t lastTriangleCount() const { return lastCount_; }

    // Where each character's figure (the object whose children hold a head, its horns, wings
    // and limbs) was drawn in the last frame, in tree order (for the layout check).
    const std::vector<ModelOnScreen>& lastModels() const { return modelsOnScreen_; }

    // The renderer lost what its target pictures held (a window renderer may, on a resize or a
    // device change): the backdrop is painted again at the next frame.
    void TargetsLost() { backdropPainted_ = false; }

    // How many times the kept backdrop has been painted (for the benchmark and the tests): a
    // camera that only turns a little, as the hand-held sway and a shake turn it, paints nothing.
    std::size_t backdropPaints() const { return backdropPaints_; }

private:
    struct Tri {
        SDL_Vertex v[3];
        float depth;
    };
    struct Surface {
        engine::Color color;
        bool emissive = false;
        bool twoSided = false;
        engine::Vector3 inside; // a point inside the closed shape, for outward normals
    };

    // A shown part with its placement in the world and its model's root, if it has one.
    struct PlacedPart {
        const engine::render::ModelPart* part = nullptr;
        WorldMatrix world;
        const engine::Animator* root = nullptr;
        WorldMatrix rootWorld;
        const engine::GameObject* figure = nullptr; // the character's figure it belongs to, if any
    };

    void CollectParts(const engine::GameObject& object, const WorldMatrix& parentWorld, PlacedPart model);
    void Emit(std::vector<Tri>& out, const engine::Vector3 (&world)[3], const Surface& surface) const;
    void EmitPart(std::vector<Tri>& out, const PlacedPart& part);
    // The background and the simulated place behind the models, from the picture painted at the
    // last change when the renderer can keep one.
    void DrawBackdrop(engine::Color background, const engine::render::SimulatedCameraView* room);
    void PaintBackdrop(engine::Color background, const engine::render::SimulatedCameraView* room);
    // Paints the kept picture from the camera as it is now, with its margin round the screen.
    bool PaintKeptBackdrop(engine::Color background, const engine::render::SimulatedCameraView& room, int margin);
    ScreenLook Look() const { return {view_.inverseRotation, view_.focal, view_.centreX, view_.centreY}; }
    // What the kept picture depends on besides the camera's turn.
    static constexpr std::size_t kBackdropKeySize = 25;
    std::array<float, kBackdropKeySize> BackdropKey(engine::Color background,
                                                    const engine::render::SimulatedCameraView& room) const;
    void DrawRoom(std::vector<Tri>& out, const engine::render::SimulatedCameraView* room);
    void DrawOutdoors(std::vector<Tri>& out, const engine::render::SimulatedCameraView& place);
    // A sky from the zenith's blue to the haze at the horizon, straight onto the screen.
    void DrawSky();
    void EmitPlaneFinder(std::vector<Tri>& out, const engine::Engine& engine, bool& scanning) const;
    void DrawScanning(const engine::Engine& engine);
    // Draws and empties tris, back to front when sorted.
    void Flush(std::vector<Tri>& tris, bool sorted = true);
    // Whether the triangle is cheaper filled by its rows than by SDL's software fill.
    static bool FillsByRows(const Tri& t, const SDL_Rect& clip);
    static constexpr int kRowsFromWidth = 48;        // pixels of box, opaque
    static constexpr int kRowsFromBlendedArea = 256; // pixels of box, translucent

    struct Flat {
        const PlacedPart* part;
        float height; // world y of its centre
    };

    static bool IsSoftware(SDL_Renderer& renderer)
    {
        SDL_RendererInfo info{};
        return SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    SDL_Renderer& renderer_;
    ViewSetup view_;
    std::vector<Tri> room_, plane_, models_;
    std::vector<PlacedPart> parts_;
    std::vector<ModelOnScreen> modelsOnScreen_;
    std::vector<Flat> flats_;
    std::vector<SDL_Vertex> vertices_;
    RowBatch rows_;
    std::vector<int> byRows_; // per triangle of a batch: its number in rows_, or -1
    const bool software_ = IsSoftware(renderer_);
    std::size_t lastCount_ = 0;
    SDL_Texture* backdrop_ = nullptr; // the screen with a margin round it
    int backdropWidth_ = 0, backdropHeight_ = 0, backdropMargin_ = 0; // of the screen, and the margin
    bool backdropPainted_ = false;
    std::array<float, kBackdropKeySize> backdropKey_{};
    ScreenLook backdropLook_; // the camera it was painted from
    std::vector<TileCopy> backdropCopies_;
    std::size_t backdropTriangles_ = 0;
    std::size_t backdropPaints_ = 0;
    float paintMargin_ = 0; // round the screen, while the kept picture is painted
};

} // namespace player
