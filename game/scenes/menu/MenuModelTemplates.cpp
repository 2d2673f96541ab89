// A showcase model is the character standing on a turntable plinth, proportioned like its
// fighter so the menu and the arena show the same figure.
#include "game/scenes/menu/MenuModelTemplates.h"

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/resources/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

struct MenuLook {
    std::string_view templateName;
    float height;
    float bulk;
};

constexpr std::array<MenuLook, 6> LOOKS{{
    {"MenuZephonar", 1.8f, 1.0f},
    {"MenuGrommek", 2.2f, 1.6f},
    {"MenuVoltara", 1.7f, 0.85f},
    {"MenuSkarnox", 2.0f, 1.3f},
    {"MenuAurelix", 1.9f, 0.95f},
    {"MenuMagmoroth", 2.4f, 1.8f},
}};

void Part(engine::GameObject& parent, const char* name, engine::Vector3 position, engine::Vector3 size)
{
    engine::GameObject& part = engine::GameObject::Create(name, &parent);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(size);
}

std::unique_ptr<engine::GameObject> BuildMenuModel(const MenuLook& look)
{
    auto root = engine::GameObject::CreateDetached(std::string(look.templateName));
    Part(*root, "Plinth", {0.0f, -0.05f, 0.0f}, {1.2f, 0.1f, 1.2f});
    engine::GameObject& figure = engine::GameObject::Create("Figure", root.get());
    const float h = look.height;
    const float b = look.bulk;
    Part(figure, "Head", {0.0f, 0.9f * h, 0.0f}, {0.22f * b, 0.22f * h / 1.8f, 0.22f * b});
    Part(figure, "Torso", {0.0f, 0.62f * h, 0.0f}, {0.45f * b, 0.32f * h, 0.25f * b});
    Part(figure, "ArmL", {-0.3f * b, 0.6f * h, 0.0f}, {0.12f * b, 0.36f * h, 0.12f * b});
    Part(figure, "ArmR", {0.3f * b, 0.6f * h, 0.0f}, {0.12f * b, 0.36f * h, 0.12f * b});
    Part(figure, "LegL", {-0.12f * b, 0.2f * h, 0.0f}, {0.15f * b, 0.4f * h, 0.15f * b});
    Part(figure, "LegR", {0.12f * b, 0.2f * h, 0.0f}, {0.15f * b, 0.4f * h, 0.15f * b});
    return root;
}

} // namespace

void RegisterMenuModelTemplates(engine::AssetStore& assets)
{
    for (const MenuLook& look : LOOKS) assets.RegisterPrefab(std::string(look.templateName), [look] { return BuildMenuModel(look); });
}

} // namespace game
