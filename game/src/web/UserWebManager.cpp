// The web manager: sign-in, inventory and catalog downloads, and purchases, each step answered
// by a backend callback on the main thread.
#include "game/web/UserWebManager.h"

#include <optional>
#include <vector>
#include <tuple>

#include <fmt/format.h>

#include "backend_client/InstalledClient.h"
#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "game/common/CommonData.h"
#include "game/common/EnumNames.h"
#include "game/common/OrderedMap.h"
#include "game/managers/UserManager.h"
#include "game/web/IAPEconomyManager.h"

namespace game {

// Wraps a member function as a backend callback. The lambda holds a handle instead of this, so an
// answer that arrives after the manager is destroyed is dropped.
template <class Arg>
auto UserWebManager::Bound(void (UserWebManager::*handler)(const Arg&))
{
    return [self = engine::Handle<UserWebManager>(this), handler](const Arg& arg) {
        if (UserWebManager* manager = self.Get()) (manager->*handler)(arg);
    };
}

void UserWebManager::Init() { Get(); }

void UserWebManager::Initialized() { engine::Debug::Log(gameObject().name()); }

void UserWebManager::Start()
{
    // Real-money purchases finish in IAPEconomyManager, and this event is the only way their
    // outcome gets back here. It is connected before any purchase can be asked of this manager's
    // backend setup.
    connections_.Add(IAPEconomyManager::PurchaseComplete_Event.Connect<&UserWebManager::IAPGoogleManager_PurchaseComplete_Event>(this));
    SetupBackend();
}

void UserWebManager::SetupBackend()
{
    using Setup = CommonData::BackendSetup;
    backend_client::BackendClient& client = backend_client::Client(*gameObject().engine());
    // A title id the client already has is kept; only an empty one is filled in, from the
    // production or the staging setting.
    if (client.TitleId().empty()) client.SetTitleId(Setup::IS_PROD ? Setup::BACKEND_PROD_ID() : Setup::BACKEND_STAGE_ID());
    engine::Debug::Log(
        fmt::format("UserWebManager:SetupBackend {0} {1}", Setup::IS_PROD ? "True" : "False", client.TitleId()));
}

// Sign-in.

void UserWebManager::OnLoginAndroidID()
{
    // The login flag has to be up before the request is sent, because the inventory answer looks
    // at it to decide what comes next.
    StartLogin();
    backend_client::LoginWithAndroidDeviceIDRequest request;
    request.AndroidDeviceId = engine::SystemInfo::deviceUniqueIdentifier();
    request.CreateAccount = true;
    backend_client::Client(*gameObject().engine()).LoginWithAndroidDeviceID(request, Bound(&UserWebManager::OnLoginSuccess),
                                                      Bound(&UserWebManager::OnLoginFailure));
}

void UserWebManager::OnLoginIOSID()
{
    StartLogin();
    backend_client::LoginWithIOSDeviceIDRequest request;
    request.DeviceId = engine::SystemInfo::deviceUniqueIdentifier();
    request.CreateAccount = true;
    backend_client::Client(*gameObject().engine()).LoginWithIOSDeviceID(request, Bound(&UserWebManager::OnLoginSuccess),
                                                  Bound(&UserWebManager::OnLoginFailure));
}

// Opens a sign-in that runs through OnLoginSuccess, GetPlayerInventory and GetCatalog to
// LoginComplete. While isLogin is set, an inventory download counts as a step of that chain and
// not as a refresh.
void UserWebManager::StartLogin()
{
    isLogin = true;
    LoginStart_Event.RaiseSignal();
}

void UserWebManager::OnLoginSuccess(const backend_client::LoginResult& result)
{
    const auto& entity = result.EntityToken.Entity;
    engine::Debug::Log(fmt::format("<color=green>OnLoginSuccess: {0} {1} </color> ", entity.Id, entity.Type));
    // The account id is stored before anything else is requested; BuyProductID later reads it from
    // UserManager to bind purchases to the account.
    UserManager::Get().BackendDataSetup(entity.Id, entity.Type);
    GetPlayerInventory();
}

void UserWebManager::OnLoginFailure(const backend_client::BackendError& error)
{
    // The player asked again before this answer came; the newer sign-in reports for both.
    if (error.Error == backend_client::BackendErrorCode::Superseded) {
        // Returning without LoginComplete keeps isLogin set for the newer sign-in, which still
        // needs it when its inventory arrives.
        engine::Debug::Log("UserWebManager: an earlier sign-in was answered after a newer one was sent; ignored");
        return;
    }
    engine::Debug::Log(fmt::format("<color=red>OnLoginFailure:</color> {0} {1}", error.GenerateErrorReport(), error.ErrorName()));
    LoginComplete(false);
}

void UserWebManager::LoginComplete(bool _success)
{
    // Cleared before the event, so that a listener asking for the inventory gets a plain refresh
    // and not another pass through the catalog.
    isLogin = false;
    LoginComplete_Event.Raise([_success] { return std::tuple(_success); });
}

// Inventory.

void UserWebManager::GetPlayerInventory()
{
    backend_client::Client(*gameObject().engine()).GetUserInventory({}, Bound(&UserWebManager::GetPlayerInventorySuccess),
                                              Bound(&UserWebManager::GetPlayerInventoryFailure));
}

// Replaces the wallet and the item list in UserManager, then either goes on to the catalog during
// a sign-in or announces the finished refresh.
void UserWebManager::GetPlayerInventorySuccess(const backend_client::GetUserInventoryResult& _result)
{
    engine::Debug::Log(fmt::format("<color=green>GetPlayerInventorySuccess</color> {0}", _result.Inventory.size()));
    UserManager& user = UserManager::Get();
    user.PlayerSetupWallet(_result.VirtualCurrency);
    std::vector<std::string> items;
    items.reserve(_result.Inventory.size());
    // One id is added per owned instance, so an item owned twice appears twice in the list.
    for (const auto& instance : _result.Inventory) items.push_back(instance.ItemId);
    user.PlayerSetupItems(items);
    if (isLogin)
        GetCatalog();
    else
        GetInventoryComplete_Event.RaiseSignal();
}

// A failed download ends a sign-in as failed. Outside a sign-in the same signal as on success is
// raised, so whoever waits for the refresh is released, but the signal does not say that it
// failed.
void UserWebManager::GetPlayerInventoryFailure(const backend_client::BackendError& error)
{
    (void)error;
    engine::Debug::Log("<color=red>GetPlayerInventoryFailure</color>");
    if (isLogin)
        LoginComplete(false);
    else
        GetInventoryComplete_Event.RaiseSignal();
}

// Catalog.

void UserWebManager::GetCatalog()
{
    // No version named: the title's default catalog. A failure reads like a failed purchase, so
    // the loading overlay comes down with the message.
    backend_client::Client(*gameObject().engine()).GetCatalogItems({}, Bound(&UserWebManager::GetCatalogSuccess),
                                             Bound(&UserWebManager::AddPlayerInventoryFailure));
}

// Builds the catalog from the downloaded items, taking each item's type from its first tag. Items
// without a tag or with an unknown one are logged and left out, so they are neither shown to the
// store nor kept in UserManager.
void UserWebManager::GetCatalogSuccess(const backend_client::GetCatalogItemsResult& _result)
{
    engine::Debug::Log("<color=green>GetCatalogSuccess</color>");
    UserManager& user = UserManager::Get();
    std::vector<std::shared_ptr<UserManager::CatalogItemData>> items;
    for (const auto& item : _result.Catalog) {
        const std::string firstTag = item.Tags.empty() ? std::string() : item.Tags.front();
        engine::Debug::Log(fmt::format("{0} {1}", item.ItemId, firstTag));
        if (item.Tags.empty()) {
            engine::Debug::Log(fmt::format("Item {0} has no tag naming its item type", item.ItemId));
            continue;
        }
        // Only the first tag counts: an item tagged with an unknown word first and COIN second is
        // still skipped.
        const std::optional<CommonData::ItemType> type = TryParseEnum<CommonData::ItemType>(firstTag);
        if (!type) {
            engine::Debug::Log(fmt::format("'{0}' is not an item type (CHARACTER, BUNDLE, COIN or GEM)", firstTag));
            continue;
        }
        // Stays empty for an item that is no bundle, which keeps it distinct from a bundle that
        // grants no currency.
        std::optional<OrderedMap<std::string, std::uint32_t>> granted;
        if (item.Bundle) granted = item.Bundle->BundledVirtualCurrencies;
        items.push_back(user.CreateCatalogItem(item.ItemId, item.DisplayName, *type, item.VirtualCurrencyPrices, granted));
    }
    // The store start is only begun here and may still be running when the sign-in completes;
    // until it ends, BuyProductID answers with an error.
    IAPEconomyManager::Get().InitializePurchasing(items);
    user.SetupCatalog(items);
    // Comes last, so listeners find the catalog already in place.
    LoginComplete(true);
}

// Purchases.

void UserWebManager::AddPlayerInventory(const std::string& _itemID, const std::string& _virtualCurrency, std::int32_t _price)
{
    BuyItemStart_Event.RaiseSignal();
    if (_virtualCurrency == CommonData::BackendSetup::RM)
        PurchaseItemWithRealMoney(_itemID);
    else
        PurchaseItemWithVirtualCurrency(_itemID, _virtualCurrency, _price);
}

void UserWebManager::PurchaseItemWithVirtualCurrency(const std::string& _itemID, const std::string& _virtualCurrency,
                                                     std::int32_t _price)
{
    backend_client::PurchaseItemRequest request;
    request.ItemId = _itemID;
    request.VirtualCurrency = _virtualCurrency;
    // The price the player was shown goes along with the request; the backend has a separate error
    // code for a price that does not match.
    request.Price = _price;
    request.CatalogVersion = CommonData::BackendSetup::CATALOG;
    backend_client::Client(*gameObject().engine()).PurchaseItem(request, Bound(&UserWebManager::AddPlayerInventorySuccess),
                                          Bound(&UserWebManager::AddPlayerInventoryFailure));
}

void UserWebManager::AddPlayerInventorySuccess(const backend_client::PurchaseItemResult& _result)
{
    (void)_result;
    engine::Debug::Log("<color=green>AddPlayerInventorySuccess</color>");
    // The download is only requested here. Its result comes in a later callback, so a listener
    // that needs the new balance should wait for GetInventoryComplete_Event and not for the event
    // below.
    GetPlayerInventory();
    BuyItemComplete_Event.Raise([] { return std::tuple(true); });
}

// Also receives catalog failures, so a message here does not have to come from a purchase.
void UserWebManager::AddPlayerInventoryFailure(const backend_client::BackendError& error)
{
    engine::Debug::Log(fmt::format("<color=red>AddPlayerInventoryFailure</color> {0}", error.ErrorMessage));
    BuyItemComplete_Event.Raise([&] { return std::tuple(false, error.ErrorMessage); });
}

void UserWebManager::PurchaseItemWithRealMoney(const std::string& _itemID)
{
    // Before the store has started nothing else would answer, and the loading overlay would wait.
    std::string error;
    if (IAPEconomyManager::Get().BuyProductID(_itemID, &error)) return;
    // Built in the shape of PurchaseComplete_Event, false and then a text, so that the error
    // handler can read it like an outcome from the store. It lives on the stack and is used only
    // during this call.
    const Payload failure{false, error};
    PurchaseItemWithRealMoneyError(&failure);
}

// Receives the outcome of purchases started here and also of those the store offers again at its
// start, so it can run without a preceding BuyItemStart_Event. A payload that can't be read counts
// as a failure.
void UserWebManager::IAPGoogleManager_PurchaseComplete_Event(const Payload* obj)
{
    if (const auto outcome = IAPEconomyManager::PurchaseComplete_Event.Read(obj); outcome && outcome.get<0>())
        PurchaseItemWithRealMoneySuccess();
    else
        PurchaseItemWithRealMoneyError(obj);
}

void UserWebManager::PurchaseItemWithRealMoneySuccess()
{
    engine::Debug::Log("<color=green>PurchaseItemWithRealMoneySuccess</color>");
    GetPlayerInventory();
    BuyItemComplete_Event.Raise([] { return std::tuple(true); });
}

void UserWebManager::PurchaseItemWithRealMoneyError(const Payload* obj)
{
    engine::Debug::Log("<color=red>PurchaseItemWithRealMoneyError</color>");
    const auto outcome = IAPEconomyManager::PurchaseComplete_Event.Read(obj);
    // The text is optional in this event, so a payload without one, or one that can't be read,
    // gives an empty message and not a null access.
    const std::string* reason = outcome ? outcome.get<1>() : nullptr;
    const std::string message = reason ? *reason : std::string();
    BuyItemComplete_Event.Raise([&] { return std::tuple(false, message); });
}

// The account: recovery codes, recovery on another device, deletion.

void UserWebManager::ShowRecoveryCode()
{
    backend_client::Client(*gameObject().engine()).CreateRecoveryCode({}, Bound(&UserWebManager::RecoveryCodeSuccess),
                                                Bound(&UserWebManager::RecoveryCodeFailure));
}

void UserWebManager::RecoveryCodeSuccess(const backend_client::CreateRecoveryCodeResult& _result)
{
    // The code itself stays out of the log: it is as good as the account.
    engine::Debug::Log("<color=green>RecoveryCodeSuccess</color>");
    RecoveryCodeComplete_Event.Raise([&] { return std::tuple(true, _result.RecoveryCode); });
}

void UserWebManager::RecoveryCodeFailure(const backend_client::BackendError& error)
{
    engine::Debug::Log(fmt::format("<color=red>RecoveryCodeFailure</color> {0} {1}", error.ErrorMessage, error.ErrorName()));
    RecoveryCodeComplete_Event.Raise([&] { return std::tuple(false, error.ErrorMessage); });
}

// Asks the backend to attach this device to the account the code belongs to. Only one of the two
// device id fields is filled, and every platform other than iPhone uses the Android one.
void UserWebManager::RecoverAccount(const std::string& _code, bool _keepOtherDevices)
{
    backend_client::RecoverAccountRequest request;
    request.RecoveryCode = _code;
    // The same id the sign-in of this platform sends.
    if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer)
        request.DeviceId = engine::SystemInfo::deviceUniqueIdentifier();
    else
        request.AndroidDeviceId = engine::SystemInfo::deviceUniqueIdentifier();
    request.KeepOtherDevices = _keepOtherDevices;
    backend_client::Client(*gameObject().engine()).RecoverAccount(request, Bound(&UserWebManager::RecoverAccountSuccess),
                                            Bound(&UserWebManager::RecoverAccountFailure));
}

void UserWebManager::RecoverAccountSuccess(const backend_client::LoginResult& _result)
{
    engine::Debug::Log("<color=green>RecoverAccountSuccess</color>");
    // Announced before the sign-in chain begins, so listeners hear that the recovery worked first
    // and then the usual start and completion of a login.
    RecoverAccountComplete_Event.Raise([] { return std::tuple(true); });
    // The recovered account replaces the player's state as a sign-in would.
    StartLogin();
    // The recovery answer has the same type as a login answer, so it enters the chain directly and
    // no second sign-in request is needed.
    OnLoginSuccess(_result);
}

void UserWebManager::RecoverAccountFailure(const backend_client::BackendError& error)
{
    engine::Debug::Log(fmt::format("<color=red>RecoverAccountFailure</color> {0} {1}", error.ErrorMessage, error.ErrorName()));
    RecoverAccountComplete_Event.Raise([&] { return std::tuple(false, error.ErrorMessage); });
}

void UserWebManager::DeleteAccount()
{
    backend_client::Client(*gameObject().engine()).DeleteAccount({}, Bound(&UserWebManager::DeleteAccountSuccess),
                                           Bound(&UserWebManager::DeleteAccountFailure));
}

void UserWebManager::DeleteAccountSuccess(const backend_client::DeleteAccountResult& _result)
{
    (void)_result;
    engine::Debug::Log("<color=green>DeleteAccountSuccess</color>");
    // Local data is cleared only once the backend has confirmed the deletion, and before the
    // event, so listeners already see the emptied state.
    UserManager::Get().ClearPlayerData();
    DeleteAccountComplete_Event.Raise([] { return std::tuple(true); });
}

// The player's local data is left as it was, since the account still stands as far as this answer
// tells.
void UserWebManager::DeleteAccountFailure(const backend_client::BackendError& error)
{
    engine::Debug::Log(fmt::format("<color=red>DeleteAccountFailure</color> {0} {1}", error.ErrorMessage, error.ErrorName()));
    DeleteAccountComplete_Event.Raise([&] { return std::tuple(false, error.ErrorMessage); });
}

} // namespace game
