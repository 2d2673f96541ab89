// A fighter's presenter: turns the round engine's verdict on one round into animator values,
// visual effects and sounds on the fighter it sits on.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/common/CommonData.h"
#include "looks/FighterPresenter.h"

namespace game {

class CombatCharControl final : public engine::ComponentBase<CombatCharControl, looks::FighterPresenter> {
public:
    // Values of the animator parameter; the same numbers pick the effect and the sound.
    static constexpr std::int32_t ANIM_IDLE = 0;
    static constexpr std::int32_t ANIM_MELEE = 1;
    static constexpr std::int32_t ANIM_RANGED = 2;
    static constexpr std::int32_t ANIM_SPECIAL = 3;
    static constexpr std::int32_t ANIM_HIT = 4;
    static constexpr std::int32_t ANIM_DEFEAT = 5;
    static constexpr std::int32_t ANIM_VICTORY = 6;

    // Presents one round for this fighter: _roundResult true when it won the round, _move its
    // move, _endMatch when the round ended the match, _matchResult when it won the match. The
    // round engine starts it as a sequence of its own.
    engine::Sequence SetCharState(bool _roundResult, CommonData::SkillType _move, bool _endMatch, bool _matchResult);

private:
    // After the round's own pulse, the match's end is shown this much later.
    static constexpr float END_MATCH_DELAY = 1.0f;
    // Victory: the value rests this long, then holds for VICTORY_HOLD.
    static constexpr float VICTORY_DELAY = 1.6f;
    static constexpr float VICTORY_HOLD = 1.0f;

    engine::Sequence SetupAnim(std::int32_t _anim);
    engine::Sequence SetupFX(std::int32_t _anim);
};

} // namespace game
