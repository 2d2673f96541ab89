// Sign-in and the character check of the backend's seeded players.
#include "BackendCalls.h"

#include <algorithm>

#include "game/common/CommonData.h"

namespace autoplay {

namespace bc = backend_client;

// Any other error code returns false, so the round loop in PlayRewardedMatch stops at once instead
// of spending its remaining attempts.
bool WorthAskingAgain(const bc::BackendError& error)
{
    return error.Error == bc::BackendErrorCode::RequestTimedOut || error.Error == bc::BackendErrorCode::ConnectionError
        || error.Error == bc::BackendErrorCode::ServiceUnavailable;
}

// An empty optional means the call failed and `error` says why; an account without a coin entry
// gives 0, so callers must test the optional and not the number. `characterId` is only read when
// `ownsCharacter` is not null.
std::optional<std::int32_t> Coins(engine::Engine& engine, bc::BackendClient& client, bc::BackendError& error,
                                  bool* ownsCharacter, const std::string& characterId)
{
    auto inventory = Await<bc::GetUserInventoryResult>(engine, [&](auto ok, auto fail) { client.GetUserInventory({}, ok, fail); }, error);
    if (!inventory) return std::nullopt;
    if (ownsCharacter)
        *ownsCharacter = std::any_of(inventory->Inventory.begin(), inventory->Inventory.end(),
                                     [&](const bc::ItemInstance& item) { return item.ItemId == characterId; });
    const auto coins = inventory->VirtualCurrency.find(game::CommonData::BackendSetup::COIN);
    return coins == inventory->VirtualCurrency.end() ? 0 : coins->second;
}

// `what` is set before each call, so on failure it already names the step that was under way;
// after a success it still holds the last step.
std::optional<std::int32_t> SignInWithCharacter(engine::Engine& engine, bc::BackendClient& client, const std::string& deviceId,
                                                const std::string& characterId, bc::BackendError& error, std::string& what)
{
    what = "sign-in";
    if (!Await<bc::LoginResult>(engine, [&](auto ok, auto fail) { client.LoginWithAndroidDeviceID({deviceId, true}, ok, fail); },
                                error))
        return std::nullopt;
    what = "inventory";
    bool owned = false;
    auto coins = Coins(engine, client, error, &owned, characterId);
    // `owned` can only be true once the inventory was read, so this returns either the failure or
    // the balance of an account that needs no purchase.
    if (!coins || owned) return coins;
    // The hero is free: taken at its price of nothing, as the purchase panel does.
    what = "taking " + characterId;
    bc::PurchaseItemRequest take{characterId, game::CommonData::BackendSetup::COIN, 0, game::CommonData::BackendSetup::CATALOG, ""};
    if (!Await<bc::PurchaseItemResult>(engine, [&](auto ok, auto fail) { client.PurchaseItem(take, ok, fail); }, error))
        return std::nullopt;
    what = "inventory";
    // Read again so that the balance is the one after the purchase; ownership is not asked for a
    // second time.
    return Coins(engine, client, error, nullptr, characterId);
}

} // namespace autoplay
