// Pictures of the characters' models through the game's own renderer.
#include "content_gen/ModelPictures.h"

#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/BuildProfile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "looks/CharacterLooks.h"
#include "player/render/RenderTarget.h"
#include "player/render/SceneRenderer.h"

namespace contentgen {

namespace {

constexpr char kScene[] = "ModelPicture";
// Drawn at this many times the size and boxed down, for soft edges.
constexpr int kSupersample = 3;
// A ground colour no model has: what is left of it afterwards is transparent.
constexpr SDL_Color kKey{255, 0, 254, 255};
constexpr float kFieldOfView = 30.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;
// The figure turned a little off full face, as the menu's showcase shows it, so its depth
// shows; lit from the front and above.
constexpr float kFaceTheViewer = 160.0f;
constexpr engine::Vector3 kLight{-0.3f, -0.7f, 1.0f};

struct Shot {
    float lookAtShare;  // of the figure's top height, where the picture's centre lies
    float heightShare;  // of the figure's top height, how much the picture spans
    float pitchDegrees; // looking down a little
};

Shot ShotFor(Framing framing)
{
    return framing == Framing::HeadAndShoulders ? Shot{0.8f, 0.6f, 6.0f} : Shot{0.52f, 1.12f, 4.0f};
}

} // namespace

ModelPictures::ModelPictures(std::string contentRoot, std::string fontPath)
    : contentRoot_(std::move(contentRoot))
    , fontPath_(std::move(fontPath))
{
}

ModelPictures::~ModelPictures() = default;

std::optional<PixelCanvas> ModelPictures::Take(std::string_view charID, Framing framing, int width, int height,
    std::string* error)
{
    const game::looks::CharacterLook& look = game::looks::LookOf(charID);
    const float top = game::looks::TopHeight(look);
    const Shot shot = ShotFor(framing);

    engine::BuildProfile profile;
    profile.Add(kScene, [&look, top, shot](engine::Engine&) {
        engine::GameObject& figure = engine::GameObject::Create("Figure");
        figure.transform().SetLocalEulerAngles({0.0f, kFaceTheViewer, 0.0f});
        game::looks::BuildFigure(figure, look);
        // Far enough back that the share of the figure fills the picture's height.
        const float distance = top * shot.heightShare * 0.5f / std::tan(kFieldOfView * 0.5f * kDegrees);
        const float pitch = shot.pitchDegrees * kDegrees;
        const float centreY = top * shot.lookAtShare;
        auto& camera = engine::GameObject::Create("Camera").AddComponent<engine::render::Camera>();
        camera.fieldOfView = kFieldOfView;
        camera.backgroundColor = {kKey.r / 255.0f, kKey.g / 255.0f, kKey.b / 255.0f, 1.0f};
        camera.transform().SetLocalPosition({0.0f, centreY + distance * std::sin(pitch), -distance * std::cos(pitch)});
        camera.transform().SetLocalEulerAngles({shot.pitchDegrees, 0.0f, 0.0f});
        engine::GameObject::Create("Light").AddComponent<engine::render::DirectionalLight>().direction = kLight;
    });
    engine::HostSettings settings;
    settings.contentRoot = contentRoot_;
    engine::Engine engine(settings, std::move(profile));
    engine.Boot(kScene);

    const int bigW = width * kSupersample, bigH = height * kSupersample;
    auto target = player::RenderTarget::Offscreen(bigW, bigH, error);
    if (!target) return std::nullopt;
    player::SceneRenderer renderer(target->renderer(), contentRoot_, fontPath_);
    renderer.Render(engine);
    std::vector<Uint8> pixels(static_cast<std::size_t>(bigW) * static_cast<std::size_t>(bigH) * 4);
    if (SDL_RenderReadPixels(&target->renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), bigW * 4) != 0) {
        if (error) *error = std::string("Could not read the model's picture: ") + SDL_GetError();
        return std::nullopt;
    }

    // Each pixel the average of its samples that are not the ground, as opaque as their share.
    PixelCanvas picture(width, height);
    picture.Clear(Rgba{0, 0, 0, 0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const Uint8* p = &pixels[(static_cast<std::size_t>(y * kSupersample + sy) * bigW + x * kSupersample + sx) * 4];
                    if (p[0] == kKey.r && p[1] == kKey.g && p[2] == kKey.b) continue;
                    r += p[0];
                    g += p[1];
                    b += p[2];
                    ++covered;
                }
            if (covered == 0) continue;
            const float n = static_cast<float>(covered);
            picture.Set(x, y, Rgba{r / n / 255.0f, g / n / 255.0f, b / n / 255.0f, n / (kSupersample * kSupersample)});
        }
    return picture;
}

} // namespace contentgen
