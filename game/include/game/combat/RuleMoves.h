// The game's moves and the shared round rules' moves are the same three, member for member.
#pragma once

#include "combat_rules/Move.h"
#include "game/common/CommonData.h"

namespace game {

static_assert(static_cast<int>(CommonData::SkillType::MELEE) == static_cast<int>(combat_rules::Move::MELEE));
static_assert(static_cast<int>(CommonData::SkillType::RANGED) == static_cast<int>(combat_rules::Move::RANGED));
static_assert(static_cast<int>(CommonData::SkillType::SPECIAL) == static_cast<int>(combat_rules::Move::SPECIAL));

constexpr combat_rules::Move RuleMove(CommonData::SkillType move) { return static_cast<combat_rules::Move>(move); }
constexpr CommonData::SkillType GameMove(combat_rules::Move move) { return static_cast<CommonData::SkillType>(move); }

} // namespace game
