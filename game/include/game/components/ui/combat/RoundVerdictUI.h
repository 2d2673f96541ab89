// Tells the player how a round was decided: both moves side by side, the opponent's included,
// and whether the round was won or lost, for as long as the round is played out.
#pragma once

#include <array>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class RoundVerdictUI final : public engine::ComponentBase<RoundVerdictUI, SubscribingComponent> {
public:
    static inline const std::string WON_TEXT = "ROUND WON";
    static inline const std::string LOST_TEXT = "ROUND LOST";
    static inline const std::string BEATS_TEXT = "beats";
    static inline const std::string LOSES_TO_TEXT = "loses to";

    engine::GameObject* panel = nullptr; // shown while the round is played out
    engine::ui::Image* playerMoveIcon = nullptr;
    engine::ui::Label* playerMoveLabel = nullptr;
    engine::ui::Image* opponentMoveIcon = nullptr;
    engine::ui::Label* opponentMoveLabel = nullptr;
    engine::ui::Label* relationLabel = nullptr; // "beats" or "loses to", read from the player's side
    engine::ui::Label* verdictLabel = nullptr;
    // Each side's move icons, by SkillType value.
    std::array<const engine::Sprite*, 3> playerMoveSprites{};
    std::array<const engine::Sprite*, 3> opponentMoveSprites{};
    engine::Color wonColor{0.35f, 0.95f, 0.45f, 1.0f};
    engine::Color lostColor{1.0f, 0.4f, 0.38f, 1.0f};
    // How long the verdict stays: the round's presentation.
    float showTime = CommonData::CombatDataSetup::ROUND_ANIMATION_TIME;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void CombatControl_RoundResult_Event(const Payload* obj);
    engine::Sequence HideLater(int round);

    int shownRound_ = 0; // the round whose verdict shows; a later verdict outlives an earlier hide
};

} // namespace game
