// Saying what left the wallet while the game was closed.
#include "game/views/menu/TakenBackNoticeUI.h"

#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"
#include "game/managers/UserManager.h"
#include "game/managers/WalletMemory.h"
#include "game/web/UserWebManager.h"

namespace game {

namespace {

// Compares the first wallet after a sign-in with the balances remembered from before, and shows a
// notice if something was taken back. LoginStart_Event arms the check through signingIn_, and each
// later wallet update only renews the memory.
std::int32_t Amount(const OrderedMap<std::string, std::int32_t>& wallet, const std::string& code)
{
    const auto it = wallet.find(code);
    return it == wallet.end() ? 0 : it->second;
}

} // namespace

std::string TakenBackNoticeUI::Message(const std::string& _takenBack)
{
    return "Since you last played, " + _takenBack + " were taken back from your wallet: a store purchase was refunded.";
}

void TakenBackNoticeUI::Start()
{
    connections_.Add(UserWebManager::LoginStart_Event.Connect<&TakenBackNoticeUI::UserWebManager_LoginStart_Event>(this),
        UserManager::UpdatedWallet_Event.Connect<&TakenBackNoticeUI::UserManager_UpdatedWallet_Event>(this));
}

void TakenBackNoticeUI::UserWebManager_LoginStart_Event(const Payload* obj)
{
    (void)obj;
    signingIn_ = true;
}

void TakenBackNoticeUI::UserManager_UpdatedWallet_Event(const Payload* obj)
{
    (void)obj;
    const UserManager& user = UserManager::Get();
    // Without an account id the balances belong to nobody, so nothing is compared or saved and the
    // check stays armed.
    if (user.backendEntityID.empty()) return;
    const std::int32_t coins = Amount(user.playerWallet, CommonData::BackendSetup::COIN);
    const std::int32_t gems = Amount(user.playerWallet, CommonData::BackendSetup::GEM);
    if (signingIn_) {
        // Cleared at once, so spending during play is never reported as a refund.
        signingIn_ = false;
        // The old memory must be read before the Save below overwrites it; otherwise the wallet
        // would be compared with itself.
        const std::string takenBack = WalletMemory::Load().TakenBack(user.backendEntityID, coins, gems);
        if (!takenBack.empty() && board && text) {
            text->text = Message(takenBack);
            board->SetActive(true);
        }
    }
    WalletMemory{user.backendEntityID, coins, gems}.Save();
}

void TakenBackNoticeUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(board);
    map.Remap(text);
}

} // namespace game
