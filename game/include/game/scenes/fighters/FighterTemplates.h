// The combat model templates of the playable characters, built in code and registered with the
// asset store under the names the roster's data assets give as their combat model.
//
// Each template's root carries the presenter, an animator on "Animation" (Idle 0, Melee 1,
// Ranged 2, Special 3, Hit 4, Defeat 5, Victory 6) and an audio source; four hidden effect
// objects; the clips "sfx/<id>_melee|_ranged|_special|_win|_lose" (id in lower case); and a body
// of named parts for a renderer to draw. The ranged effect carries a "Buzzsaw" projectile
// (hidden, at its start) beside its "StartMark" and "EndMark". A fighter faces its local +z.
#pragma once

#include <array>
#include <string_view>

namespace engine {
class AssetStore;
} // namespace engine

namespace game {

// The template names, one per playable character, in roster order.
inline constexpr std::array<std::string_view, 6> FIGHTER_TEMPLATE_NAMES{
    "FighterZephonar", "FighterGrommek", "FighterVoltara", "FighterSkarnox", "FighterAurelix", "FighterMagmoroth"};

// Makes every fighter template known to the store; each is built on first use.
void RegisterFighterTemplates(engine::AssetStore& assets);

} // namespace game
