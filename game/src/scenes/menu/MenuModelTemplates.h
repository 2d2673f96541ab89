// The showcase models of the menu, one per playable character, built in code and registered
// with the asset store under the names the roster gives as menu models ("Menu<Name>").
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class AssetStore;
class GameObject;
} // namespace engine

namespace game {

inline constexpr std::array<std::string_view, 6> MENU_MODEL_TEMPLATE_NAMES{
    "MenuZephonar", "MenuGrommek", "MenuVoltara", "MenuSkarnox", "MenuAurelix", "MenuMagmoroth"};

// The showcase figure of a character on its plinth, as a detached tree named templateName:
// the children Plinth and Figure (the figure's limbs as looks::BuildFigure names them).
std::unique_ptr<engine::GameObject> BuildShowcaseModel(std::string_view charID, std::string templateName);

// Makes every menu model known to the store; each is built on first use.
void RegisterMenuModelTemplates(engine::AssetStore& assets);

} // namespace game
