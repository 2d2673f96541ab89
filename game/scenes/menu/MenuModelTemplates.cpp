// A showcase model is the character standing on a turntable plinth, proportioned like its
// fighter so the menu and the arena show the same figure.
#include "game/scenes/menu/MenuModelTemplates.h"

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/render/ModelPart.h"
#include "engine/resources/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

using engine::render::ModelPartRole;
using engine::render::ModelPrimitive;

// Turns a table of heights, bulks and colours into showcase figures and registers each as a prefab
// under its template name. Every row gets a builder function that assembles a detached root
// holding a plinth and a figure made of primitive shapes. Vertical measures scale with height and
// horizontal ones with bulk, so one set of fractions serves both slim and heavy characters.
struct MenuLook {
    std::string_view templateName;
    float height;
    float bulk;
    engine::Color color; // the figure's main colour, so each character reads apart at a glance
};

// The size must match the number of rows: too many fail to compile, while too few leave zeroed
// entries that would be registered under an empty name.
constexpr std::array<MenuLook, 6> LOOKS{{
    {"MenuZephonar", 1.8f, 1.0f, {0.20f, 0.45f, 0.95f, 1.0f}},
    {"MenuGrommek", 2.2f, 1.6f, {0.30f, 0.70f, 0.25f, 1.0f}},
    {"MenuVoltara", 1.7f, 0.85f, {0.95f, 0.85f, 0.20f, 1.0f}},
    {"MenuSkarnox", 2.0f, 1.3f, {0.55f, 0.38f, 0.22f, 1.0f}},
    {"MenuAurelix", 1.9f, 0.95f, {0.95f, 0.65f, 0.15f, 1.0f}},
    {"MenuMagmoroth", 2.4f, 1.8f, {0.85f, 0.20f, 0.12f, 1.0f}},
}};

constexpr engine::Color PLINTH_COLOR{0.35f, 0.36f, 0.42f, 1.0f};

// A unit shape scaled by its object, so the part's transform alone sets its proportions.
void Part(engine::GameObject& parent, const char* name, engine::Vector3 position, engine::Vector3 size,
    ModelPrimitive shape, engine::Color color, ModelPartRole role = ModelPartRole::Body)
{
    engine::GameObject& part = engine::GameObject::Create(name, &parent);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(size);
    part.AddComponent<engine::render::ModelPart>(shape, engine::Vector3::One(), color).role = role;
}

std::unique_ptr<engine::GameObject> BuildMenuModel(const MenuLook& look)
{
    auto root = engine::GameObject::CreateDetached(std::string(look.templateName));
    // Centred at -0.05 and 0.1 tall, so its top lies at 0, where the legs end.
    Part(*root, "Plinth", {0.0f, -0.05f, 0.0f}, {1.2f, 0.1f, 1.2f}, ModelPrimitive::Cylinder, PLINTH_COLOR);
    engine::GameObject& figure = engine::GameObject::Create("Figure", root.get());
    const float h = look.height;
    const float b = look.bulk;
    const engine::Color c = look.color;
    // Limbs get three quarters of each colour channel, so 0.20 becomes 0.15 and they stand out
    // from the torso.
    const engine::Color limbs{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, 1.0f};
    Part(figure, "Head", {0.0f, 0.9f * h, 0.0f}, {0.22f * b, 0.22f * h / 1.8f, 0.22f * b}, ModelPrimitive::Sphere, c, ModelPartRole::Head);
    // Torso and arms both top out at 0.78 of the height, 0.62 + 0.16 and 0.6 + 0.18, so adjust
    // them together.
    Part(figure, "Torso", {0.0f, 0.62f * h, 0.0f}, {0.45f * b, 0.32f * h, 0.25f * b}, ModelPrimitive::Box, c);
    Part(figure, "ArmL", {-0.3f * b, 0.6f * h, 0.0f}, {0.12f * b, 0.36f * h, 0.12f * b}, ModelPrimitive::Box, limbs, ModelPartRole::LeftArm);
    Part(figure, "ArmR", {0.3f * b, 0.6f * h, 0.0f}, {0.12f * b, 0.36f * h, 0.12f * b}, ModelPrimitive::Box, limbs, ModelPartRole::RightArm);
    Part(figure, "LegL", {-0.12f * b, 0.2f * h, 0.0f}, {0.15f * b, 0.4f * h, 0.15f * b}, ModelPrimitive::Box, limbs, ModelPartRole::LeftLeg);
    Part(figure, "LegR", {0.12f * b, 0.2f * h, 0.0f}, {0.15f * b, 0.4f * h, 0.15f * b}, ModelPrimitive::Box, limbs, ModelPartRole::RightLeg);
    return root;
}

} // namespace

void RegisterMenuModelTemplates(engine::AssetStore& assets)
{
    // Each builder holds its own copy of the row, independent of the loop.
    for (const MenuLook& look : LOOKS) assets.RegisterPrefab(std::string(look.templateName), [look] { return BuildMenuModel(look); });
}

} // namespace game
