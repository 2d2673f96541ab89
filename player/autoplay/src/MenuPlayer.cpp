// The headless menu player and the whole-game run built on it.
#include "autoplay/MenuPlayer.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>
#include <vector>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "engine/scene/GameObject.h"
#include "game/common/CommonData.h"
#include "game/components/ui/CharSelectBarUI.h"
#include "game/managers/UserManager.h"
#include "game/scenes/combat/CombatScene.h"
#include "game/scenes/menu/MainMenuScenePaths.h"
#include "game/views/menu/SelectCharUI.h"
#include "autoplay/CombatSceneAutoplay.h"
#include "autoplay/MatchObserver.h"
#include "SeededMoveTaps.h"
#include "autoplay/UiProbe.h"

namespace autoplay {

namespace {

namespace paths = game::menu_paths;
namespace combat_scene = game::combat_scene;
using game::CharSelectBarUI;
using game::SelectCharUI;
using game::UserManager;
using game::CommonData::BackendSetup;
using game::CommonData::ItemType;
using game::CommonData::SceneSetup;

constexpr std::uint64_t PLAYER_STREAM = 0x9e3779b97f4a7c15ULL;
// A drag past the midpoint between two buttons: the strip then snaps to the next one.
constexpr float DRAG_SHARE = 0.6f;
// More drags than the longest roster needs means the strip is stuck.
constexpr int MAX_DRAGS = 32;

// Accepts only text that is a whole number from first to last character and gives -1 for
// everything else. "1250" gives 1250; "1,250" stops at the comma, so end falls short of the text's
// end and the result is -1, as it is for an empty label or a number too large for 64 bits.
std::int64_t ParseBalance(const std::string& text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (error == std::errc() && end == text.data() + text.size()) ? value : -1;
}

// Looks the carousel up afresh on each call, so the waiting conditions can start before it exists:
// they see null and keep waiting.
CharSelectBarUI* Carousel(const engine::Engine& engine)
{
    const engine::GameObject* bar = engine.Find(paths::CHAR_BAR);
    return bar ? bar->GetComponent<CharSelectBarUI>() : nullptr;
}

SelectCharUI* Screen(const engine::Engine& engine)
{
    const engine::GameObject* screen = engine.Find(paths::SELECT_CHAR);
    return screen ? screen->GetComponent<SelectCharUI>() : nullptr;
}

// Gives 0 both when the item grants no currency at all and when it grants none under this code.
std::uint32_t FirstGrant(const game::UserManager::CatalogItemData& item, const std::string& code)
{
    if (!item.amountCurrency) return 0;
    const auto it = item.amountCurrency->find(code);
    return it == item.amountCurrency->end() ? 0 : it->second;
}

} // namespace

MenuPlayer::MenuPlayer(engine::Engine& engine, Options options)
    : engine_(engine)
    , options_(std::move(options))
    , input_(engine)
{
}

bool MenuPlayer::RunUntil(const std::function<bool()>& condition)
{
    // Without `settle`, the driver is run again and again, each time for up to maxStepSeconds of
    // game time, and the wall clock is read only between those runs. With the defaults, 600 game
    // seconds that pass in 5 real seconds are followed by another 600, until 30 real seconds are
    // over. The step can therefore end somewhat later than maxStepWallTime, but not earlier unless
    // the condition holds.
    engine::HeadlessDriver driver(engine_, FRAME_STEP);
    auto check = [&] {
        if (options_.settle) options_.settle();
        return condition();
    };
    // With `settle`, answers arrive in fixed frames, so game time alone decides and a stuck step
    // fails at the same frame on every machine.
    if (options_.settle) return driver.RunUntil(check, options_.maxStepSeconds);
    const auto wallEnd = std::chrono::steady_clock::now() + options_.maxStepWallTime;
    while (!driver.RunUntil(check, options_.maxStepSeconds))
        if (std::chrono::steady_clock::now() >= wallEnd) return false;
    return true;
}

bool MenuPlayer::Shown(std::string_view path) const { return autoplay::Shown(engine_, path); }

bool MenuPlayer::Usable(std::string_view path) const { return autoplay::Usable(engine_, path); }

std::string MenuPlayer::Text(std::string_view path) const { return autoplay::Text(engine_, path); }

// The tap follows the successful check with no frame in between, so the control cannot change
// state before it is hit. No frame is stepped afterwards either: callers wait for the tap's effect
// themselves.
bool MenuPlayer::Tap(std::string_view path)
{
    if (RunUntil([&] { return Usable(path); }) && input_.TapPath(path)) return true;
    engine::Debug::LogError("MenuPlayer: " + std::string(path) + " never took a tap");
    return false;
}

std::int64_t MenuPlayer::Coins() const { return ParseBalance(Text(paths::COIN_TEXT)); }

std::int64_t MenuPlayer::Gems() const { return ParseBalance(Text(paths::GEM_TEXT)); }

bool MenuPlayer::SignIn()
{
    // Every platform other than IPhonePlayer takes the Android button.
    const bool ios = engine_.settings().platform == engine::RuntimePlatform::IPhonePlayer;
    if (!Tap(ios ? paths::IOS_LOGIN : paths::ANDROID_LOGIN)) return false;
    if (RunUntil([&] { return Shown(paths::PLAY) && !Shown(paths::LOADING); })) return true;
    engine::Debug::LogError("MenuPlayer: the sign-in did not end with the play button");
    return false;
}

std::string MenuPlayer::CurrentEntry() const
{
    const SelectCharUI* screen = Screen(engine_);
    return screen ? screen->currentChar : std::string();
}

// Both halves are needed: the strip must be at rest and the screen must display this entry.
// Without a carousel the answer is false.
bool MenuPlayer::SettledOn(const std::string& charID) const
{
    const CharSelectBarUI* bar = Carousel(engine_);
    return bar && !bar->forceMoving && CurrentEntry() == charID;
}

bool MenuPlayer::Play()
{
    if (!Tap(paths::PLAY)) return false;
    if (RunUntil([&] {
            const CharSelectBarUI* bar = Carousel(engine_);
            return Shown(paths::SELECT_CHAR) && bar && !bar->forceMoving && !CurrentEntry().empty();
        }))
        return true;
    engine::Debug::LogError("MenuPlayer: the play button did not open the selection screen");
    return false;
}

bool MenuPlayer::ScrollTo(const std::string& charID)
{
    CharSelectBarUI* bar = Carousel(engine_);
    if (!bar) return false;
    // The index counts only if the button found there is named charID; an index past the end, an
    // empty strip or a button with another name ends the search before any drag.
    const int target = bar->GetCharcterIndex(charID);
    if (target >= static_cast<int>(bar->charButtonList.size()) || bar->charButtonList.empty()
        || bar->charButtonList[static_cast<std::size_t>(target)]->gameObject().name() != charID) {
        engine::Debug::LogError("MenuPlayer: " + charID + " has no button on the carousel");
        return false;
    }
    // The distance between two neighbouring buttons. With a width of 200 and a gap of 50 it is
    // 250, and a drag covers 150, past the midpoint at 125 but short of the second neighbour.
    const float step = bar->buttonSize.x + bar->buttonContainerGap;
    for (int drags = 0; drags < MAX_DRAGS; ++drags) {
        // The previous drag's snap has to finish before currentCharIndex is compared, or the next
        // direction could be chosen from a strip still in motion. `bar` is held across these
        // frames, so the menu scene must stay loaded during the scroll.
        if (!RunUntil([&] { return !bar->forceMoving; })) return false;
        // Reaching the index is not enough: the selection screen must display the entry too, since
        // BuyCharacterWithGems acts on CurrentEntry.
        if (bar->currentCharIndex == target) return RunUntil([&] { return SettledOn(charID); });
        // Dragging the strip left brings the buttons on the right to the centre.
        const float direction = bar->currentCharIndex < target ? -1.0f : 1.0f;
        // One drag moves one button: from index 2 to target 5 the direction is -1 and three drags
        // are needed. The direction is worked out anew each time, so an overshoot is dragged back.
        if (!input_.BeginDrag(paths::CHAR_BAR)) return false;
        input_.Drag({direction * DRAG_SHARE * step, 0.0f});
        input_.EndDrag();
        // Gives the strip a frame to respond to the release before the loop reads forceMoving and
        // the index again.
        engine_.Step(FRAME_STEP);
    }
    engine::Debug::LogError("MenuPlayer: the carousel never reached " + charID);
    return false;
}

bool MenuPlayer::BuyCharacterWithGems()
{
    const std::string id = CurrentEntry();
    const auto item = UserManager::Get().GetCatalogItem(ItemType::CHARACTER, id);
    // Only the first price in the list is looked at, so a character that lists gems second is
    // refused here.
    if (!item || item->itemPrice.empty() || item->itemPrice.front().first != BackendSetup::GEM) {
        engine::Debug::LogError("MenuPlayer: " + id + " is not for sale with gems");
        return false;
    }
    // Taken before the tap, while the label still shows the old balance: 500 gems and a price of
    // 120 make 380 the balance to wait for. The match is exact, so any other change to the gems
    // during the purchase would make the step fail.
    const std::int64_t expected = Gems() - item->itemPrice.front().second;
    if (!Tap(paths::BUY_WITH_GEM)) return false;
    // The card, the balance label and the overlay need not change in the same frame, so all of
    // them must agree in a single check.
    if (RunUntil([&] { return Shown(paths::PLAY_GAME) && !Shown(paths::LOCKED_ICON) && Gems() == expected && !Shown(paths::LOADING); }))
        return true;
    engine::Debug::LogError("MenuPlayer: buying " + id + " did not end with the card owned and the gems taken");
    return false;
}

bool MenuPlayer::BuyCoinPack(const std::string& itemID)
{
    const auto item = UserManager::Get().GetCatalogItem(ItemType::COIN, itemID);
    if (!item) {
        engine::Debug::LogError("MenuPlayer: the catalog sells no coin pack " + itemID);
        return false;
    }
    // Read before the shop opens, for the same reason as the gem balance: 1000 coins and a pack of
    // 500 wait for 1500.
    const std::int64_t expected = Coins() + FirstGrant(*item, BackendSetup::COIN);
    // The coin shop is itself an entry on the carousel, named after the COIN item type, so opening
    // it moves the strip away from the character that was on display.
    if (!Tap(paths::COIN_SHOP) || !RunUntil([&] { return SettledOn(std::string(game::EnumName(ItemType::COIN))) && Shown(paths::COIN_MENU); }))
        return false;
    if (!Tap(paths::ShopBuyButton(paths::COIN_MENU, itemID))) return false;
    if (RunUntil([&] { return Coins() == expected && !Shown(paths::LOADING); })) return true;
    engine::Debug::LogError("MenuPlayer: buying " + itemID + " did not bring its coins");
    return false;
}

bool MenuPlayer::ChooseIndoorCombat()
{
    // The second tap needs no wait of its own, because Tap runs frames until the arena button
    // becomes usable.
    if (!Tap(paths::SELECT_COMBAT) || !Tap(paths::INDOOR)) return false;
    if (RunUntil([&] { return engine_.activeSceneName() == SceneSetup::COMBAT_SCENE; })) return true;
    engine::Debug::LogError("MenuPlayer: the indoor arena did not load the combat scene");
    return false;
}

MenuPlayer::MatchOutcome MenuPlayer::PlayMatch(std::uint64_t seed)
{
    MatchOutcome outcome;
    SeededMoveTaps player(seed, PLAYER_STREAM);
    // Listening starts before the deploy tap, so no tick is missed, and the default argument
    // leaves the observer armed for the first countdown.
    MatchObserver match;
    if (!Tap(combat_scene::DEPLOY_BUTTON)) return outcome;

    // This condition also plays: each check lets the seeded player decide once and tap. The return
    // button is tested first, so no move is tapped once the result panel is up. A tap the button
    // refuses is not counted.
    const bool shown = RunUntil([&] {
        if (Shown(combat_scene::RETURN_BUTTON)) return true;
        if (const auto move = player.MoveThisFrame(match); move && input_.TapPath(MoveButton(*move))) ++outcome.moveTaps;
        return false;
    });
    // The button on screen and a recorded match result are both required, since playerWon is
    // meaningful only with a result.
    outcome.finished = shown && match.matchOver();
    outcome.playerWon = match.playerWon();
    if (!outcome.finished) {
        engine::Debug::LogError("MenuPlayer: the match did not reach its result panel");
        return outcome;
    }
    if (!Tap(combat_scene::RETURN_BUTTON)
        || !RunUntil([&] { return engine_.activeSceneName() == SceneSetup::MAIN_MENU_SCENE && Shown(paths::SELECT_CHAR); })) {
        engine::Debug::LogError("MenuPlayer: the return button did not bring the menu back");
        // A failed return withdraws `finished`, but playerWon and moveTaps keep what the match
        // gave.
        outcome.finished = false;
    }
    return outcome;
}

bool MenuPlayer::BackInMenuSignedIn() const
{
    return engine_.activeSceneName() == SceneSetup::MAIN_MENU_SCENE && UserManager::Get().IsPlayerLogged()
        && Shown(paths::SELECT_CHAR) && Shown(paths::TOP_INFO) && !Shown("Canvas/LoginPanel");
}

int PlayWholeGameHeadless(engine::Engine& engine, std::uint64_t seed, const MenuPlayer::Options& options)
{
    engine.random().Seed(seed);
    // A source separate from the engine's, though seeded alike: the game's own draws cannot shift
    // which character and pack are picked.
    engine::RandomSource choices(seed);
    MenuPlayer player(engine, options);
    if (!player.SignIn() || !player.Play()) return 1;

    // A locked character the wallet can pay for in gems, and a coin pack sold for real money.
    UserManager& user = UserManager::Get();
    std::vector<std::string> buyable;
    std::vector<std::string> packs;
    const auto gems = user.playerWallet.find(BackendSetup::GEM);
    // A wallet without a gem entry counts as 0, which leaves no character affordable.
    const std::int64_t balance = gems == user.playerWallet.end() ? 0 : gems->second;
    if (user.listCatalogItems.contains(ItemType::CHARACTER))
        for (const auto& item : user.listCatalogItems.at(ItemType::CHARACTER)) {
            // Owned characters are left out because the purchase step needs a buy button to tap.
            // With 300 gems and unowned characters at 0, 200 and 400, only the one at 200
            // qualifies.
            const bool owned = std::find(user.playerItems->begin(), user.playerItems->end(), item->itemID) != user.playerItems->end();
            if (!owned && !item->itemPrice.empty() && item->itemPrice.front().first == BackendSetup::GEM
                && item->itemPrice.front().second > 0 && item->itemPrice.front().second <= balance)
                buyable.push_back(item->itemID);
        }
    if (user.listCatalogItems.contains(ItemType::COIN))
        for (const auto& item : user.listCatalogItems.at(ItemType::COIN))
            if (!item->itemPrice.empty() && item->itemPrice.front().first == BackendSetup::RM) packs.push_back(item->itemID);
    if (buyable.empty() || packs.empty()) {
        engine::Debug::LogError("PlayWholeGameHeadless: the catalog offers no gem character or no real-money coin pack");
        return 1;
    }
    // The check above guarantees that neither list is empty. The size is passed as the upper end,
    // which the indexing relies on being excluded: three candidates give 0, 1 or 2. The fighter is
    // drawn before the pack, and swapping the two draws would change what a seed plays.
    const std::string fighter = buyable[static_cast<std::size_t>(choices.Range(0, static_cast<int>(buyable.size())))];
    const std::string pack = packs[static_cast<std::size_t>(choices.Range(0, static_cast<int>(packs.size())))];

    if (!player.ScrollTo(fighter) || !player.BuyCharacterWithGems()) return 1;
    if (!player.BuyCoinPack(pack)) return 1;
    // Buying coins left the carousel on the coin shop, so the fighter has to be brought back to
    // the centre before combat can be chosen with it.
    if (!player.ScrollTo(fighter) || !player.ChooseIndoorCombat()) return 1;
    const MenuPlayer::MatchOutcome match = player.PlayMatch(seed);
    if (!match.finished) return 1;
    return player.BackInMenuSignedIn() ? 0 : 1;
}

} // namespace autoplay
