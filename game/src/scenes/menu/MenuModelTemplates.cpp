// A showcase model is the character standing on a turntable plinth, built from the same look
// as its fighter so the menu and the arena show the same figure.
#include "scenes/menu/MenuModelTemplates.h"

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/resources/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "looks/CharacterLooks.h"

namespace game {

namespace {

struct MenuLook {
    std::string_view templateName;
    std::string_view charID;
};

constexpr std::array<MenuLook, 6> LOOKS{{
    {"MenuZephonar", "ZEPHONAR"},
    {"MenuGrommek", "GROMMEK"},
    {"MenuVoltara", "VOLTARA"},
    {"MenuSkarnox", "SKARNOX"},
    {"MenuAurelix", "AURELIX"},
    {"MenuMagmoroth", "MAGMOROTH"},
}};

// The showcase camera looks along +z at the model, so the figure turns round to face it, a
// little off full face so that its depth shows.
constexpr float FACE_THE_VIEWER = 160.0f;
// The showcase frames a figure this tall between the name above and the carousel below;
// taller characters are shown smaller, so the colossi still look the biggest but fit.
constexpr float SHOWCASE_HEIGHT = 1.75f;
constexpr float TALLER_SHARE = 0.2f; // of the height above SHOWCASE_HEIGHT that is kept

} // namespace

std::unique_ptr<engine::GameObject> BuildShowcaseModel(std::string_view charID, std::string templateName)
{
    const looks::CharacterLook& look = looks::LookOf(charID);
    auto root = engine::GameObject::CreateDetached(std::move(templateName));
    const float top = looks::TopHeight(look);
    if (top > SHOWCASE_HEIGHT) {
        const float s = (SHOWCASE_HEIGHT + TALLER_SHARE * (top - SHOWCASE_HEIGHT)) / top;
        root->transform().SetLocalScale({s, s, s});
    }
    engine::GameObject& plinth = engine::GameObject::Create("Plinth", root.get());
    plinth.transform().SetLocalPosition({0.0f, -0.05f, 0.0f});
    looks::BuildPlinth(plinth, look);
    engine::GameObject& figure = engine::GameObject::Create("Figure", root.get());
    figure.transform().SetLocalEulerAngles({0.0f, FACE_THE_VIEWER, 0.0f});
    looks::BuildFigure(figure, look);
    return root;
}

void RegisterMenuModelTemplates(engine::AssetStore& assets)
{
    for (const MenuLook& look : LOOKS)
        assets.RegisterPrefab(std::string(look.templateName), [look] { return BuildShowcaseModel(look.charID, std::string(look.templateName)); });
}

} // namespace game
