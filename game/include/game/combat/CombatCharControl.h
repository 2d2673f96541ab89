// A fighter's presenter: turns the round engine's verdict on one round into animator values,
// visual effects and sounds on the fighter it sits on.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/common/CommonData.h"

namespace engine {
class Animator;
class AudioSource;
class ReferenceMap;
} // namespace engine

namespace game {

class CombatCharControl final : public engine::ComponentBase<CombatCharControl> {
public:
    // Values of the animator parameter; the same numbers pick the effect and the sound.
    static constexpr std::int32_t ANIM_IDLE = 0;
    static constexpr std::int32_t ANIM_MELEE = 1;
    static constexpr std::int32_t ANIM_RANGED = 2;
    static constexpr std::int32_t ANIM_SPECIAL = 3;
    static constexpr std::int32_t ANIM_HIT = 4;
    static constexpr std::int32_t ANIM_DEFEAT = 5;
    static constexpr std::int32_t ANIM_VICTORY = 6;

    // Effect objects (normally hidden) and clips; any of them may be left empty.
    engine::GameObject* skill01_VFX = nullptr;
    engine::GameObject* skill02_VFX = nullptr;
    engine::GameObject* skill03_VFX = nullptr;
    engine::GameObject* hit_VFX = nullptr;
    const engine::AudioClip* skill01_SFX = nullptr;
    const engine::AudioClip* skill02_SFX = nullptr;
    const engine::AudioClip* skill03_SFX = nullptr;
    const engine::AudioClip* win_SFX = nullptr;
    const engine::AudioClip* lose_SFX = nullptr;

    // Presents one round for this fighter: _roundResult true when it won the round, _move its
    // move, _endMatch when the round ended the match, _matchResult when it won the match. The
    // round engine starts it as a sequence of its own.
    engine::Sequence SetCharState(bool _roundResult, CommonData::SkillType _move, bool _endMatch, bool _matchResult);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    // After the round's own pulse, the match's end is shown this much later.
    static constexpr float END_MATCH_DELAY = 1.0f;
    // Victory: the value rests this long, then holds for VICTORY_HOLD.
    static constexpr float VICTORY_DELAY = 1.6f;
    static constexpr float VICTORY_HOLD = 1.0f;
    // How long the effects of one pulse stay shown.
    static constexpr float VFX_TIME = 1.5f;

    engine::Sequence SetupAnim(std::int32_t _anim);
    engine::Sequence SetupFX(std::int32_t _anim);
    engine::Sequence DisableVFX();
    void ChangeVFXState(engine::GameObject* _vfx, bool _enable);
    void PlaySound(const engine::AudioClip* _sound);
    void SetAnimation(std::int32_t _value);

    engine::Animator* anim = nullptr;
    engine::AudioSource* audio = nullptr;
    std::string ANIM = "Animation";
};

} // namespace game
