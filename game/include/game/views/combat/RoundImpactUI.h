// Gives each round's blow its weight, on top of the presenters' animations: a melee winner
// lunges at the loser and steps back; when the blow lands, the fighter that is hit flashes,
// the hit point it lost rises over its head, and the phone jolts in the player's hand. The
// round engine's rules, timing and events are untouched: this only moves, tints and labels
// what is already shown, and every fighter is back as it was before the next countdown.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/common/CommonData.h"
#include "game/common/Payload.h"
#include "game/common/SubscribingComponent.h"

namespace engine {
class ReferenceMap;
class Transform;
} // namespace engine

namespace engine::render {
class Camera;
class ModelPart;
} // namespace engine::render

namespace engine::ui {
class Label;
class RectTransform;
} // namespace engine::ui

namespace game {

class CombatControl;
class HandHeldSway;

class RoundImpactUI final : public engine::ComponentBase<RoundImpactUI, SubscribingComponent> {
public:
    static constexpr const char* DAMAGE_TEXT = "-1";
    // The lunge: out to the loser, a moment there, back home (game seconds).
    static constexpr float LUNGE_OUT = 0.18f;
    static constexpr float LUNGE_HOLD = 0.25f;
    static constexpr float LUNGE_BACK = 0.35f;
    // When each move's blow lands, from the round's decision: the lunge arrives, the projectile
    // ends its flight, the burst goes off.
    static constexpr float MELEE_IMPACT = LUNGE_OUT;
    static constexpr float RANGED_IMPACT = 1.0f;
    static constexpr float SPECIAL_IMPACT = 0.35f;
    static constexpr float FLASH_TIME = 0.2f;
    static constexpr float FLASH_STRENGTH = 0.85f; // of the flash colour over the figure's own
    static constexpr float DAMAGE_TIME = 1.0f;
    static constexpr float DAMAGE_RISE = 120.0f; // canvas units the number climbs
    static constexpr float DAMAGE_MARGIN = 30.0f; // canvas units between the head and the number
    // Degrees the phone jolts when the player's fighter is hit, and when the opponent is.
    static constexpr float PLAYER_HIT_JOLT = 1.6f;
    static constexpr float OPPONENT_HIT_JOLT = 0.8f;

    CombatControl* combatControl = nullptr;       // its containers hold the fighters
    engine::render::Camera* camera = nullptr;     // the AR camera the fighters are seen through
    engine::ui::RectTransform* screen = nullptr;  // the full-screen layer the numbers move on
    engine::ui::Label* playerDamage = nullptr;    // the numbers, children of `screen`
    engine::ui::Label* opponentDamage = nullptr;
    HandHeldSway* phone = nullptr;
    engine::Color flashColor{1.0f, 1.0f, 1.0f, 1.0f};

    // Payload as the round engine's: hit points after the round, whether the player won, both moves.
    void CombatControl_RoundResult_Event(const Payload* obj);

    // Where a fighter stands, in the figure's own units at the arena's scale: the gap a lunge
    // leaves and the height of the head.
    static float ContactRadius(const engine::GameObject& fighter);
    static float TopHeight(const engine::GameObject& fighter);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void Update(float deltaTime) override;

private:
    enum Side { PLAYER = 0, OPPONENT = 1 };
    struct Blow {
        bool running = false;
        bool landed = false;
        float elapsed = 0.0f;
        Side winner = PLAYER;
        CommonData::SkillType move = CommonData::SkillType::MELEE;
        engine::GameObject* attacker = nullptr; // the lunging fighter, melee only
        engine::Vector3 home;                   // its local position before the lunge
        engine::Vector3 reach;                  // its world position at the end of the lunge
    };
    struct Flash {
        float elapsed = -1.0f; // negative: no flash
        std::vector<std::pair<engine::render::ModelPart*, engine::Color>> parts; // with their own colours
    };
    struct Number {
        float elapsed = -1.0f; // negative: hidden
        engine::Vector2 start;
    };

    engine::GameObject* Fighter(Side side) const;
    engine::ui::Label* Damage(Side side) const { return side == PLAYER ? playerDamage : opponentDamage; }
    void Land();
    void StartFlash(engine::GameObject& fighter);
    void EndFlash();
    void ShowNumber(Side side, engine::GameObject& fighter);
    void StepLunge();
    void EndBlow();

    Blow blow_;
    Flash flash_;
    std::array<Number, 2> numbers_{};
};

} // namespace game
