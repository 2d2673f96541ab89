// The rules of a round, taught before a player's first countdown: a card over the scan that
// says which move beats which, until the player puts it away (GOT IT), after which it is never
// shown again on this phone.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class RulesCardUI final : public engine::ComponentBase<RulesCardUI> {
public:
    static constexpr const char* TITLE_TEXT = "HOW TO WIN A ROUND";
    static constexpr const char* RULES_TEXT = "MELEE beats RANGED\nRANGED beats SPECIAL\nSPECIAL beats MELEE";
    static constexpr const char* DETAIL_TEXT = "Pick your move before the countdown ends. Win a round and your opponent loses a hit point.";
    static constexpr const char* DISMISS_TEXT = "GOT IT";

    engine::GameObject* card = nullptr;

    // Bound to the card's button: puts it away for good.
    void Dismiss_Click();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
};

} // namespace game
