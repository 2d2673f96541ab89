// The 3D pass: every shown model part seen from the active camera, flat-shaded by the scene's
// light and drawn back to front (painter's order) as coloured triangles. Behind the models lies
// the simulated camera view when the scene asks for one; the plane finder's state lies between.
//
// Models move with their animator: the nearest object at or above a part that carries an
// Animator is the model's root, and its "Animation" value (rest, three attacks, hit, defeat,
// victory) and time in that state decide the pose: lunges, hops, falls, swinging limbs.
#pragma once

#include <vector>

#include <SDL.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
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

    // Fills the screen with the camera's background and draws the world. Without a camera and
    // without models it draws nothing and returns false.
    bool Draw(const engine::Engine& engine, int width, int height);

    // Triangles drawn in the last frame (for the benchmark and the tests).
    std::size_t lastTriangleCount() const { return lastCount_; }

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

    void Emit(std::vector<Tri>& out, const engine::Vector3 (&world)[3], const Surface& surface) const;
    void EmitPart(std::vector<Tri>& out, const engine::render::ModelPart& part) const;
    void DrawRoom(std::vector<Tri>& out, const engine::Engine& engine);
    void DrawOutdoors(std::vector<Tri>& out, const engine::render::SimulatedCameraView& place);
    // A sky from the zenith's blue to the haze at the horizon, straight onto the screen.
    void DrawSky();
    void EmitPlaneFinder(std::vector<Tri>& out, const engine::Engine& engine, bool& scanning) const;
    void DrawScanning(const engine::Engine& engine);
    // Draws and empties tris, back to front when sorted.
    void Flush(std::vector<Tri>& tris, bool sorted = true);

    struct Flat {
        const engine::render::ModelPart* part;
        float height; // world y of its centre
    };

    SDL_Renderer& renderer_;
    ViewSetup view_;
    std::vector<Tri> room_, plane_, models_;
    std::vector<Flat> flats_;
    std::vector<SDL_Vertex> vertices_;
    std::size_t lastCount_ = 0;
};

} // namespace player
