// The wallet header.
#include "game/views/menu/TopInfoMenuUI.h"


#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"
#include "game/managers/UserManager.h"

namespace game {

namespace {

using Wallet = OrderedMap<std::string, std::int32_t>;

// What the header shows for a code the wallet has no balance under: nothing owned yet.
constexpr std::int32_t MISSING_BALANCE = 0;

std::string BalanceText(const Wallet& wallet, const std::string& code)
{
    const auto it = wallet.find(code);
    return std::to_string(it == wallet.end() ? MISSING_BALANCE : it->second);
}

// The wallet a payload carries; the player state raises a pointer to its own map.
const Wallet* WalletIn(const Payload* obj)
{
    const auto updated = UserManager::UpdatedWallet_Event.Read(obj);
    return updated ? updated.get<0>() : nullptr;
}

} // namespace

void TopInfoMenuUI::Start() { connections_.Add(UserManager::UpdatedWallet_Event.Connect<&TopInfoMenuUI::UserManager_UpdateWallet_Event>(this)); }

void TopInfoMenuUI::Open()
{
    RefreshCurrencyUI(UserManager::Get().playerWallet);
    gameObject().SetActive(true);
}

void TopInfoMenuUI::Close() { gameObject().SetActive(false); }

void TopInfoMenuUI::RefreshCurrencyUI(const Wallet& _virutalCurrency)
{
    if (coinText) coinText->text = BalanceText(_virutalCurrency, CommonData::BackendSetup::COIN);
    if (gemText) gemText->text = BalanceText(_virutalCurrency, CommonData::BackendSetup::GEM);
}

void TopInfoMenuUI::UserManager_UpdateWallet_Event(const Payload* obj)
{
    const Wallet* wallet = WalletIn(obj);
    if (!wallet) {
        engine::Debug::LogWarning("TopInfoMenuUI: a wallet update without a wallet was ignored");
        return;
    }
    RefreshCurrencyUI(*wallet);
}

void TopInfoMenuUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(coinText);
    map.Remap(gemText);
}

} // namespace game
