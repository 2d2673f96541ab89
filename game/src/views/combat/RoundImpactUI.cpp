// The blow of each round: the lunge, the flash, the number and the jolt.
#include "game/views/combat/RoundImpactUI.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/ModelPart.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/CombatCharControl.h"
#include "game/combat/CombatControl.h"
#include "game/views/combat/CameraProjection.h"
#include "looks/CharacterLooks.h"
#include "scenes/combat/HandHeldSway.h"

namespace game {

using CommonData::SkillType;

namespace {

// Half the figure's width, against its bulk, in its own units: where its front is.
constexpr float HALF_WIDTH = 0.45f;
// How much of the way up the number's fade starts.
constexpr float FADE_FROM = 0.5f;

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// Quick at first, then slowing: halfway through the time it has already covered 0.75 of the way.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
// Slow at both ends: a quarter of the time covers about 0.16 of the way, and half of it exactly
// 0.5.
float EaseInOut(float t) { return t * t * (3.0f - 2.0f * t); }

// The vertical scale stands for the whole figure, widths included, so fighters are expected to be
// scaled evenly.
float ScaleOf(const engine::GameObject& fighter) { return fighter.transform().localScale().y; }

// The object's name is the key to its look, so a fighter's name decides its contact radius and its
// height here.
const looks::CharacterLook& LookOfFighter(const engine::GameObject& fighter) { return looks::LookOf(fighter.name()); }

// The figure's own parts, not its effects: the ones under its "Body".
void CollectFigure(engine::GameObject& object, std::vector<std::pair<engine::render::ModelPart*, engine::Color>>& out)
{
    // Emissive parts are left out and keep their colour through a flash, but the walk still goes
    // on into their children. Each part is stored with its present colour, which is what EndFlash
    // puts back.
    for (engine::render::ModelPart* part : object.GetComponents<engine::render::ModelPart>())
        if (!part->emissive) out.emplace_back(part, part->color);
    for (const auto& child : object.children()) CollectFigure(*child, out);
}

} // namespace

float RoundImpactUI::ContactRadius(const engine::GameObject& fighter)
{
    return HALF_WIDTH * LookOfFighter(fighter).bulk * ScaleOf(fighter);
}

float RoundImpactUI::TopHeight(const engine::GameObject& fighter)
{
    return looks::TopHeight(LookOfFighter(fighter)) * ScaleOf(fighter);
}

void RoundImpactUI::Start()
{
    for (engine::ui::Label* label : {playerDamage, opponentDamage})
        if (label) label->gameObject().SetActive(false);
    connections_.Add(CombatControl::RoundResult_Event.Connect<&RoundImpactUI::CombatControl_RoundResult_Event>(this));
}

// Looked up on each call instead of being kept, so a replaced model is found; null when the
// container holds no child with a CombatCharControl, which callers must check.
engine::GameObject* RoundImpactUI::Fighter(Side side) const
{
    if (!combatControl) return nullptr;
    engine::Transform* container = side == PLAYER ? combatControl->playerContainer : combatControl->opponentContainer;
    if (!container) return nullptr;
    for (const auto& child : container->gameObject().children())
        if (child->GetComponent<CombatCharControl>()) return child.get();
    return nullptr;
}

void RoundImpactUI::CombatControl_RoundResult_Event(const Payload* obj)
{
    const auto round = CombatControl::RoundResult_Event.Read(obj);
    if (!round) return;
    // This must come before any position is read: it puts a fighter still in mid-lunge back home,
    // or the new blow would take the lunge's position as its home.
    EndBlow(); // a blow still going is finished at once
    blow_ = {};
    blow_.running = true;
    blow_.winner = round.get<2>() ? PLAYER : OPPONENT;
    blow_.move = blow_.winner == PLAYER ? round.get<3>() : round.get<4>();
    engine::GameObject* attacker = Fighter(blow_.winner);
    engine::GameObject* target = Fighter(blow_.winner == PLAYER ? OPPONENT : PLAYER);
    if (blow_.move == SkillType::MELEE && attacker && target) {
        // Straight at the target, stopping where the two figures' fronts meet.
        const engine::Vector3 from = attacker->transform().position();
        engine::Vector3 to = target->transform().position();
        // Levelled to the attacker's height, so the lunge neither climbs nor sinks.
        to.y = from.y;
        const float distance = engine::Vector3::Distance(from, to);
        const float stop = ContactRadius(*attacker) + ContactRadius(*target);
        // Fighters already touching make no lunge, but the blow still lands on time. With 4
        // between them and a stop of 1, the reach is 0.75 of the way, which leaves the fronts
        // meeting.
        if (distance > stop) {
            blow_.attacker = attacker;
            blow_.home = attacker->transform().localPosition();
            blow_.reach = engine::Vector3::Lerp(from, to, (distance - stop) / distance);
        }
    }
}

void RoundImpactUI::Update(float deltaTime)
{
    if (blow_.running) {
        blow_.elapsed += deltaTime;
        StepLunge();
        const float impact = blow_.move == SkillType::MELEE ? MELEE_IMPACT
            : blow_.move == SkillType::RANGED               ? RANGED_IMPACT
                                                            : SPECIAL_IMPACT;
        if (!blow_.landed && blow_.elapsed >= impact) Land();
        // A blow without a lunge ends as it lands; with one it runs on until StepLunge has brought
        // the attacker home and cleared it.
        if (blow_.landed && !blow_.attacker) blow_.running = false;
    }

    // This and the numbers below come after the blow's step, so a flash or number begun by Land
    // already advances in the same frame.
    if (flash_.elapsed >= 0.0f) {
        flash_.elapsed += deltaTime;
        if (flash_.elapsed >= FLASH_TIME) {
            EndFlash();
        } else {
            // The tint weakens evenly to nothing and is mixed from the saved colour, not the
            // current one, so it doesn't build up over frames. A channel of 0.2 flashing towards 1
            // with k at 0.5 shows 0.6.
            const float k = FLASH_STRENGTH * (1.0f - flash_.elapsed / FLASH_TIME);
            for (auto& [part, own] : flash_.parts)
                part->color = {own.r + (flashColor.r - own.r) * k, own.g + (flashColor.g - own.g) * k,
                    own.b + (flashColor.b - own.b) * k, own.a};
        }
    }

    for (Side side : {PLAYER, OPPONENT}) {
        Number& number = numbers_[side];
        engine::ui::Label* label = Damage(side);
        if (number.elapsed < 0.0f || !label) continue;
        number.elapsed += deltaTime;
        const float t = number.elapsed / DAMAGE_TIME;
        if (t >= 1.0f) {
            number.elapsed = -1.0f;
            label->gameObject().SetActive(false);
            continue;
        }
        label->transform().SetLocalPosition({number.start.x, number.start.y + DAMAGE_RISE * EaseOut(t), 0.0f});
        // Fully opaque for the first half of the rise, then fading: at t = 0.75 the alpha is 0.5.
        label->color.a = 1.0f - Clamp01((t - FADE_FROM) / (1.0f - FADE_FROM));
    }
}

void RoundImpactUI::StepLunge()
{
    if (!blow_.attacker) return;
    engine::Transform& t = blow_.attacker->transform();
    const engine::Transform* parent = t.parent();
    // Home is kept in the container's space and reach in world space, so home is converted before
    // the two are blended.
    const engine::Vector3 home = parent ? parent->TransformPoint(blow_.home) : blow_.home;
    const float e = blow_.elapsed;
    if (e >= LUNGE_OUT + LUNGE_HOLD + LUNGE_BACK) {
        // The saved position is set exactly instead of a last blend, so repeated lunges leave no
        // drift.
        t.SetLocalPosition(blow_.home);
        blow_.attacker = nullptr;
        return;
    }
    float out = 1.0f;
    if (e < LUNGE_OUT) out = EaseOut(e / LUNGE_OUT);
    else if (e > LUNGE_OUT + LUNGE_HOLD) out = 1.0f - EaseInOut((e - LUNGE_OUT - LUNGE_HOLD) / LUNGE_BACK);
    t.SetPosition(engine::Vector3::Lerp(home, blow_.reach, out));
}

void RoundImpactUI::Land()
{
    // Set first and checked by Update, so a blow lands once. The loser is looked up at this
    // moment, and the jolt is given even when no fighter is found.
    blow_.landed = true;
    const Side loser = blow_.winner == PLAYER ? OPPONENT : PLAYER;
    if (engine::GameObject* hit = Fighter(loser)) {
        StartFlash(*hit);
        ShowNumber(loser, *hit);
    }
    if (phone) phone->Jolt(loser == PLAYER ? PLAYER_HIT_JOLT : OPPONENT_HIT_JOLT);
}

void RoundImpactUI::StartFlash(engine::GameObject& fighter)
{
    // Restores the colours of a flash still going before they are collected again; otherwise its
    // tint would be saved as the parts' own colour.
    EndFlash();
    flash_.elapsed = 0.0f;
    CollectFigure(fighter, flash_.parts);
    for (auto& [part, own] : flash_.parts) part->color = {flashColor.r, flashColor.g, flashColor.b, own.a};
}

void RoundImpactUI::EndFlash()
{
    for (auto& [part, own] : flash_.parts) part->color = own;
    flash_.parts.clear();
    flash_.elapsed = -1.0f;
}

void RoundImpactUI::ShowNumber(Side side, engine::GameObject& fighter)
{
    engine::ui::Label* label = Damage(side);
    if (!label || !camera || !screen) return;
    const engine::ui::Rect canvas = screen->WorldRect();
    const engine::Vector3 head = fighter.transform().position() + engine::Vector3{0.0f, TopHeight(fighter), 0.0f};
    const std::optional<engine::Vector2> at = CanvasPointOf(*camera, CameraViewRect(*camera, canvas), head);
    // With the head out of the camera's reach no number is shown, though the flash and the jolt
    // still happen.
    if (!at) return;
    const engine::Vector2 scale = screen->LossyScale();
    const engine::Vector2 centre = canvas.center();
    const float above = DAMAGE_MARGIN + label->GetComponent<engine::ui::RectTransform>()->size().y * 0.5f;
    Number& number = numbers_[side];
    // From canvas world units to the screen's own, measured from its centre: a point 300 to the
    // right at a scale of 2 gives 150. The margin is already in the screen's units, so it is added
    // after the division.
    number.start = {(at->x - centre.x) / scale.x, (at->y - centre.y) / scale.y + above};
    number.elapsed = 0.0f;
    label->text = DAMAGE_TEXT;
    label->color.a = 1.0f;
    label->transform().SetLocalPosition({number.start.x, number.start.y, 0.0f});
    label->gameObject().SetActive(true);
}

void RoundImpactUI::EndBlow()
{
    if (blow_.attacker) blow_.attacker->transform().SetLocalPosition(blow_.home);
    blow_ = {};
    EndFlash();
}

void RoundImpactUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(combatControl);
    map.Remap(camera);
    map.Remap(screen);
    map.Remap(playerDamage);
    map.Remap(opponentDamage);
    map.Remap(phone);
}

} // namespace game
