// The web manager: connects the game to the backend. Sets the title id, signs the player in by
// device id, downloads inventory and catalog into the player state, starts the store with the
// catalog, and carries out purchases with virtual currency or, through the store, real money.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backend_client/BackendError.h"
#include "backend_client/BackendModels.h"
#include "game/common/CustomEvent.h"
#include "game/common/ManagerBase.h"
#include "game/common/SubscribingComponent.h"
#include "game/managers/ManagerStartup.h"

namespace game {

class UserWebManager final : public ManagerBase<UserWebManager, SubscribingComponent> {
public:
    static constexpr std::string_view kObjectName = "UserWebManager";

    // From the start of a sign-in until its completion is reported.
    bool isLogin = false;

    static inline EventChannel<UserWebManager> LoginStart_Event; // no payload
    // Payload: element 0 bool, true on success.
    static inline EventChannel<UserWebManager, bool> LoginComplete_Event;
    static inline EventChannel<UserWebManager> BuyItemStart_Event; // no payload
    // Payload: element 0 bool; on false element 1 the message to show (std::string).
    static inline EventChannel<UserWebManager, bool, Maybe<std::string>> BuyItemComplete_Event;
    // No payload: an inventory download outside a sign-in ended, well or not.
    static inline EventChannel<UserWebManager> GetInventoryComplete_Event;
    // Payload: element 0 bool; on true element 1 the new recovery code, on false the message
    // to show (both std::string).
    static inline EventChannel<UserWebManager, bool, std::string> RecoveryCodeComplete_Event;
    // Payload: element 0 bool; on false element 1 the message to show. On true the recovered
    // account's sign-in follows, with LoginStart_Event and LoginComplete_Event.
    static inline EventChannel<UserWebManager, bool, Maybe<std::string>> RecoverAccountComplete_Event;
    // Payload: element 0 bool; on false element 1 the message to show. On true the player is
    // signed out.
    static inline EventChannel<UserWebManager, bool, Maybe<std::string>> DeleteAccountComplete_Event;

    void Initialized() override;

    // Sign in with the device's unique identifier, creating the account on first use.
    void OnLoginAndroidID();
    void OnLoginIOSID();
    // Buys _itemID for _price of _virtualCurrency; "RM" buys it with real money through the store.
    void AddPlayerInventory(const std::string& _itemID, const std::string& _virtualCurrency, std::int32_t _price);

    // A new recovery code for the account, replacing the one shown before.
    void ShowRecoveryCode();
    // Moves the account of _code onto this device; the account's other devices stay linked when
    // _keepOtherDevices is true.
    void RecoverAccount(const std::string& _code, bool _keepOtherDevices);
    // Deletes the signed-in account for good.
    void DeleteAccount();
    // Downloads the wallet and the owned items again (after a rewarded match paid its reward).
    void GetPlayerInventory();

protected:
    void Start() override;
    // The store's channel outlives this engine's managers.

private:
    void SetupBackend();

    void StartLogin();
    void OnLoginSuccess(const backend_client::LoginResult& result);
    void OnLoginFailure(const backend_client::BackendError& error);
    void LoginComplete(bool _success);

    void GetPlayerInventorySuccess(const backend_client::GetUserInventoryResult& _result);
    void GetPlayerInventoryFailure(const backend_client::BackendError& error);

    void GetCatalog();
    void GetCatalogSuccess(const backend_client::GetCatalogItemsResult& _result);

    void PurchaseItemWithVirtualCurrency(const std::string& _itemID, const std::string& _virtualCurrency, std::int32_t _price);
    void AddPlayerInventorySuccess(const backend_client::PurchaseItemResult& _result);
    void AddPlayerInventoryFailure(const backend_client::BackendError& error);

    void RecoveryCodeSuccess(const backend_client::CreateRecoveryCodeResult& _result);
    void RecoveryCodeFailure(const backend_client::BackendError& error);
    void RecoverAccountSuccess(const backend_client::LoginResult& _result);
    void RecoverAccountFailure(const backend_client::BackendError& error);
    void DeleteAccountSuccess(const backend_client::DeleteAccountResult& _result);
    void DeleteAccountFailure(const backend_client::BackendError& error);

    void PurchaseItemWithRealMoney(const std::string& _itemID);
    void IAPGoogleManager_PurchaseComplete_Event(const Payload* obj);
    void PurchaseItemWithRealMoneySuccess();
    void PurchaseItemWithRealMoneyError(const Payload* obj);

    // A backend callback that reaches this manager only while it is alive.
    template <class Arg>
    auto Bound(void (UserWebManager::*handler)(const Arg&));


    friend void RegisterManagerStartupHooks(engine::Engine& engine);
    static void Init();
};

} // namespace game
