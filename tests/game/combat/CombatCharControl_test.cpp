// The fighters' presenters: the animator pulses frame by frame, the effects and their hiding,
// the sounds, the end of the match, and a fighter that has no audio source.
#include "game/combat/CombatCharControl.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "fixtures/CombatArena.h"

using namespace combat_test;
using game::CombatCharControl;

namespace {

// One animator write and its frame. Equality compares both, so matching a list pins the timing as
// well as the values.
struct Change {
    int value;
    long frame;
    friend bool operator==(const Change&, const Change&) = default;
};

// Lets a failed comparison print entries such as 4@131 instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Change& c) { return out << c.value << "@" << c.frame; }

// The fighter's "Animation" values from `from` on, with their frames.
std::vector<Change> AnimationFrom(const engine::GameObject& fighter, long from)
{
    std::vector<Change> out;
    // The history also holds writes that repeat the current value, so a winner can show 0 twice in
    // a row.
    for (const auto& c : fighter.GetComponent<engine::Animator>()->history())
        if (c.parameter == "Animation" && c.frame >= from) out.push_back({c.value, c.frame});
    return out;
}

// Takes seconds where AnimationFrom takes a frame. The small tolerance keeps a sound played at the
// very moment given.
std::vector<engine::PlayedSound> SoundsFrom(engine::RecordingAudioOutput& audio, double from)
{
    std::vector<engine::PlayedSound> out;
    for (const auto& s : audio.played())
        if (s.time >= from - 1e-9) out.push_back(s);
    return out;
}

// A fighter with a presenter, an animator and effects, but no audio source.
const engine::GameObject* SilentTemplate(engine::Engine& e)
{
    auto root = engine::GameObject::CreateDetached("SilentFighter");
    root->AddComponent<engine::Animator>().controller.parameter = "Animation";
    auto& presenter = root->AddComponent<CombatCharControl>();
    // Loops over the addresses of the fields, so each gets its own hidden child. With every effect
    // present, the audio source is the only thing the presenter lacks.
    for (auto* field : {&presenter.skill01_VFX, &presenter.skill02_VFX, &presenter.skill03_VFX, &presenter.hit_VFX}) {
        *field = &engine::GameObject::Create("VFX", root.get());
        (*field)->SetActive(false);
    }
    // All clips share one name, so looking for that name catches a sound from any of them.
    for (auto* clip : {&presenter.skill01_SFX, &presenter.skill02_SFX, &presenter.skill03_SFX, &presenter.win_SFX,
             &presenter.lose_SFX})
        *clip = e.assets().LoadClip("sfx/silent");
    // Ownership moves to the asset store; the caller gets only a pointer to the stored template.
    return e.assets().Keep(std::move(root));
}

} // namespace

// The flag true lets the player win the round, so the player's fighter is the winner here. Writes
// are expected as frames relative to e, the frame in which the round was decided.
TEST(CombatCharControl, ARoundWonWithRangedPulsesTheWinnerThenTheLoserOneFrameLater)
{
    CombatArena a(4);
    MatchObserver events;
    StartRiggedMatch(a, SkillType::RANGED, true);
    ASSERT_TRUE(a.RunUntil([&] { return !events.rounds.empty(); }));
    const long e = events.rounds[0].frame;
    // Read before another step, so the sound of the winning attack falls on or after it.
    const double decidedAt = a.engine.time();
    engine::GameObject& winner = a.PlayerFighter();
    engine::GameObject& loser = a.OpponentFighter();
    engine::GameObject* rangedVfx = winner.Find("RangedVFX");
    engine::GameObject* hitVfx = loser.Find("HitVFX");
    ASSERT_NE(rangedVfx, nullptr);
    ASSERT_NE(hitVfx, nullptr);
    EXPECT_FALSE(rangedVfx->activeSelf());

    a.engine.Step(kFrame); // e + 1: the effects show
    EXPECT_TRUE(rangedVfx->activeSelf());
    EXPECT_TRUE(hitVfx->activeSelf());
    EXPECT_FALSE(winner.Find("MeleeVFX")->activeSelf());
    EXPECT_FALSE(loser.Find("RangedVFX")->activeSelf());
    const auto sounds = SoundsFrom(a.audio(), decidedAt);
    ASSERT_EQ(sounds.size(), 1u); // the hit has no sound
    EXPECT_EQ(sounds[0].clip, "sfx/zephonar_ranged");
    EXPECT_EQ(sounds[0].sourceId, winner.GetComponent<engine::AudioSource>()->instanceId());

    // Two more seconds must add neither a pulse nor a second sound to what the checks below list.
    a.driver.RunFor(2.0);
    // The winner's attack value lasts one frame, e to e + 1; the loser's hit value 4 starts as it
    // ends and also lasts one frame.
    EXPECT_EQ(AnimationFrom(winner, e), (std::vector<Change>{{2, e}, {0, e + 1}}));
    EXPECT_EQ(AnimationFrom(loser, e), (std::vector<Change>{{4, e + 1}, {0, e + 2}}));
    EXPECT_EQ(SoundsFrom(a.audio(), decidedAt).size(), 1u);
}

TEST(CombatCharControl, EffectsHideOneAndAHalfSecondsAfterTheyShow)
{
    CombatArena a(6);
    MatchObserver events;
    StartRiggedMatch(a, SkillType::MELEE, true);
    ASSERT_TRUE(a.RunUntil([&] { return !events.rounds.empty(); }));
    engine::GameObject* melee = a.PlayerFighter().Find("MeleeVFX");
    engine::GameObject* hit = a.OpponentFighter().Find("HitVFX");

    a.engine.Step(kFrame); // shown
    ASSERT_TRUE(melee->activeSelf());
    // At 60 frames a second 1.5 s is 90 frames, so after 89 the effects must still show and the
    // next frame hides them.
    a.driver.StepFrames(89);
    EXPECT_TRUE(melee->activeSelf());
    EXPECT_TRUE(hit->activeSelf());
    a.engine.Step(kFrame); // 1.5 s after the show
    EXPECT_FALSE(melee->activeSelf());
    EXPECT_FALSE(hit->activeSelf());
}

// Here the flag is false, so the player loses. The skill passed is not the winner's: the
// opponent's deciding attack is heard below as a special.
TEST(CombatCharControl, TheMatchLoserLiesDefeatedAndTheWinnerHoldsVictoryForOneSecond)
{
    CombatArena a(8);
    MatchObserver events;
    StartRiggedMatch(a, SkillType::MELEE, false);
    ASSERT_TRUE(a.RunUntil([&] { return !events.results.empty(); }, 120.0));
    // A match can take several rounds, so the last one is the one that decided it.
    const long e = events.rounds.back().frame;
    const double decidedAt = a.engine.time();
    // Long enough for the whole ending, whose last write comes at e + 216, or 3.6 s.
    a.driver.RunFor(6.0);

    // Loser: the hit pulse, then a lasting defeat a second later.
    EXPECT_EQ(AnimationFrom(a.PlayerFighter(), e), (std::vector<Change>{{4, e + 1}, {0, e + 2}, {5, e + 60}}));
    // No 0 follows the 5, so the defeat pose still holds when the six seconds are over.
    EXPECT_EQ(a.PlayerFighter().GetComponent<engine::Animator>()->GetInteger("Animation"), 5);
    EXPECT_EQ(a.PlayerFighter().GetComponent<engine::Animator>()->stateName(), "Defeat");
    // Winner: the attack pulse; a second later rest, victory from 1.6 s to 2.6 s after that.
    EXPECT_EQ(AnimationFrom(a.OpponentFighter(), e),
        (std::vector<Change>{{3, e}, {0, e + 1}, {0, e + 60}, {6, e + 156}, {0, e + 216}}));

    const auto sounds = SoundsFrom(a.audio(), decidedAt);
    // The attack, then the losing and the winning sound, both one second after the decision. The
    // winning sound therefore comes 1.6 s before the victory pose at e + 156.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].clip, "sfx/grommek_special");
    EXPECT_EQ(sounds[1].clip, "sfx/zephonar_lose");
    EXPECT_EQ(sounds[2].clip, "sfx/grommek_win");
    EXPECT_NEAR(sounds[1].time - decidedAt, 1.0, 1e-4);
    EXPECT_NEAR(sounds[2].time - decidedAt, 1.0, 1e-4);
}

TEST(CombatCharControl, AFighterWithoutAnAudioSourcePresentsSilently)
{
    CombatArena a(9);
    a.AddCharacter("SILENT", SilentTemplate(a.engine), 1.0f, 1.0f);
    // Set before the match starts, so that the opponent is built from the silent template.
    game::UserManager::Get().opponentCharID = "SILENT";
    MatchObserver events;
    StartRiggedMatch(a, SkillType::MELEE, false);
    ASSERT_TRUE(a.RunUntil([&] { return !events.results.empty(); }, 120.0));
    a.driver.RunFor(4.0);

    for (const auto& s : a.audio().played()) EXPECT_NE(s.clip, "sfx/silent");
    // A missing audio source is an accepted setup, so nothing above Info may be logged for it.
    for (const auto& line : a.log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    // It still pulses and ends the match holding victory for a second, then resting.
    const auto values = AnimationFrom(a.OpponentFighter(), 0);
    // Stops the test before the index size() - 2 could wrap around on a short list.
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values[values.size() - 2].value, 6);
    EXPECT_EQ(values.back(), (Change{0, values[values.size() - 2].frame + 60}));
}

// Checks every registered template on a fresh copy, since a reference left pointing into the
// template would make all copies share its effects.
TEST(CombatCharControl, EveryFighterTemplateWiresItsPresenterToItsOwnHiddenEffects)
{
    engine::Engine e({}, {});
    game::RegisterFighterTemplates(e.assets());
    engine::GameObject& container = engine::GameObject::Create("Container");
    for (std::string_view name : game::FIGHTER_TEMPLATE_NAMES) {
        SCOPED_TRACE(std::string(name));
        const engine::GameObject* model = e.assets().Prefab(name);
        ASSERT_NE(model, nullptr);
        engine::GameObject& fighter = engine::Object::Instantiate(*model, &container);
        const auto* presenter = fighter.GetComponent<CombatCharControl>();
        ASSERT_NE(presenter, nullptr);
        ASSERT_NE(fighter.GetComponent<engine::AudioSource>(), nullptr);
        const auto* animator = fighter.GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->controller.parameter, "Animation");
        ASSERT_EQ(animator->controller.states.size(), 7u);
        // Each state sits at the index equal to its value, 0 to 6, which the other tests rely on
        // when they read 5 as defeat and 6 as victory.
        for (int v = 0; v < 7; ++v) EXPECT_EQ(animator->controller.states[static_cast<std::size_t>(v)].value, v);

        for (engine::GameObject* vfx : {presenter->skill01_VFX, presenter->skill02_VFX, presenter->skill03_VFX, presenter->hit_VFX}) {
            ASSERT_NE(vfx, nullptr);
            EXPECT_EQ(vfx->parent(), &fighter); // the copy's own, not the template's
            EXPECT_FALSE(vfx->activeSelf());
        }
        for (const engine::AudioClip* clip : {presenter->skill01_SFX, presenter->skill02_SFX, presenter->skill03_SFX,
                 presenter->win_SFX, presenter->lose_SFX})
            EXPECT_NE(clip, nullptr);
        engine::GameObject* buzzsaw = presenter->skill02_VFX->Find("Buzzsaw");
        ASSERT_NE(buzzsaw, nullptr);
        // Hidden by its own flag too, so showing the parent effect does not by itself reveal it.
        EXPECT_FALSE(buzzsaw->activeSelf());
        ASSERT_NE(presenter->skill02_VFX->Find("StartMark"), nullptr);
        ASSERT_NE(presenter->skill02_VFX->Find("EndMark"), nullptr);
        // The saw has to wait at the start mark.
        EXPECT_EQ(buzzsaw->transform().localPosition(), presenter->skill02_VFX->Find("StartMark")->transform().localPosition());
        EXPECT_NE(fighter.Find("Body/Head"), nullptr);
        EXPECT_NE(fighter.Find("Body/Torso"), nullptr);
    }
}

TEST(CombatCharControl, AFighterRemovedWhileTheRoundEngineWaitsOnItIsLeftAlone)
{
    CombatArena a(10);
    MatchObserver events;
    CombatControl& c = StartRiggedMatch(a, SkillType::MELEE, false);
    ASSERT_TRUE(a.RunUntil([&] { return !events.results.empty(); }, 120.0));
    // The round engine's sequences still wait a second before the defeat; the fighter goes now.
    a.engine.Destroy(a.PlayerFighter());
    // Covers the 3.6 s the ending takes, so the sequences run on past the point where they would
    // have used the removed fighter.
    a.driver.RunFor(4.0);
    EXPECT_EQ(c.playerContainer->gameObject().childCount(), 0u);
    // The remaining fighter still goes through its victory and returns to rest, so losing one
    // fighter does not cut the other's sequence short.
    EXPECT_EQ(AnimationFrom(a.OpponentFighter(), events.rounds.back().frame).back().value, 0);
}
