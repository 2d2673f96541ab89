// The presenter's sequences: one pulse of the animator per round, the matching effect and sound
// one frame later, and every effect hidden again after a while.
#include "game/combat/CombatCharControl.h"

#include "engine/scene/Handle.h"

namespace game {

namespace {

// The attack value of a won round; rest for a move outside the three.
std::int32_t AttackValue(CommonData::SkillType move)
{
    switch (move) {
    case CommonData::SkillType::MELEE: return CombatCharControl::ANIM_MELEE;
    case CommonData::SkillType::RANGED: return CombatCharControl::ANIM_RANGED;
    case CommonData::SkillType::SPECIAL: return CombatCharControl::ANIM_SPECIAL;
    }
    return CombatCharControl::ANIM_IDLE;
}

} // namespace

engine::Sequence CombatCharControl::SetCharState(
    bool _roundResult, CommonData::SkillType _move, bool _endMatch, bool _matchResult)
{
    // This sequence belongs to the round engine, so it may outlive this fighter.
    const engine::Handle<CombatCharControl> self(this);

    if (_roundResult) {
        if (const std::int32_t attack = AttackValue(_move); attack != ANIM_IDLE) StartSequence(SetupAnim(attack));
    } else {
        StartSequence(SetupAnim(ANIM_HIT));
    }

    co_await engine::WaitForSeconds{END_MATCH_DELAY};
    if (!self) co_return;

    if (_endMatch) StartSequence(SetupAnim(_matchResult ? ANIM_VICTORY : ANIM_DEFEAT));
}

engine::Sequence CombatCharControl::SetupAnim(std::int32_t _anim)
{
    StartSequence(SetupFX(_anim));

    switch (_anim) {
    case ANIM_DEFEAT:
        SetAnimation(ANIM_DEFEAT); // stays: the fighter lies defeated
        co_return;
    case ANIM_HIT:
        // One frame after the winner's attack pulse.
        co_await engine::WaitForEndOfFrame{};
        SetAnimation(ANIM_HIT);
        co_await engine::WaitForEndOfFrame{};
        SetAnimation(ANIM_IDLE);
        co_return;
    case ANIM_VICTORY:
        SetAnimation(ANIM_IDLE);
        co_await engine::WaitForSeconds{VICTORY_DELAY};
        SetAnimation(ANIM_VICTORY);
        co_await engine::WaitForSeconds{VICTORY_HOLD};
        SetAnimation(ANIM_IDLE);
        co_return;
    default:
        SetAnimation(_anim);
        co_await engine::WaitForEndOfFrame{};
        SetAnimation(ANIM_IDLE);
        co_return;
    }
}

engine::Sequence CombatCharControl::SetupFX(std::int32_t _anim)
{
    co_await engine::WaitForEndOfFrame{};

    switch (_anim) {
    case ANIM_MELEE:
        ChangeVFXState(skill01_VFX, true);
        PlaySound(skill01_SFX);
        break;
    case ANIM_RANGED:
        ChangeVFXState(skill02_VFX, true);
        PlaySound(skill02_SFX);
        break;
    case ANIM_SPECIAL:
        ChangeVFXState(skill03_VFX, true);
        PlaySound(skill03_SFX);
        break;
    case ANIM_HIT: ChangeVFXState(hit_VFX, true); break;
    case ANIM_DEFEAT: PlaySound(lose_SFX); break;
    case ANIM_VICTORY: PlaySound(win_SFX); break;
    default: break;
    }

    // All four, whichever pulse showed one: the sequences of one round overlap.
    StartSequence(DisableVFX());
}

} // namespace game
