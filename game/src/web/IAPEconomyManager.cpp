// The store manager: product registration, purchases, receipt reading and backend validation.
#include "game/web/IAPEconomyManager.h"

#include <limits>
#include <tuple>

#include <fmt/format.h>

#include "backend_client/InstalledClient.h"
#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "game/managers/UserManager.h"
#include "game/web/GooglePurchase.h"
#include "game/web/IOSPurchase.h"
#include "store/AccountBinding.h"
#include "store/AppStore.h"
#include "store/ConfigurationBuilder.h"
#include "store/Product.h"
#include "store/StorePurchasing.h"

namespace game {
namespace {

// Takes a store purchase from request to backend validation. InitializePurchasing obtains the
// store controller, BuyProductID starts a payment, and ProcessPurchase sends the receipt to the
// backend while the purchase stays pending. The backend's answer reaches ValidationSuccess or
// ValidationError, which confirm the purchase with the store only when the outcome is final.
// Outcomes are announced through PurchaseComplete_Event. m_StoreController doubles as the
// initialized flag, and starting_ covers the time until the store answers.
constexpr std::int64_t kHundredths = 100;

const std::string NOT_INITIALIZED = "IAP Service is not initialized!";
const std::string UNKNOWN_PRODUCT = "Attempted to process purchase with unknown product. Ignoring";
const std::string NO_RECEIPT = "Attempted to process purchase with no receipt: ignoring";
const std::string NO_VALIDATION = "Receipt validation is not available on this platform";

// Compares in 64 bits before any narrowing, so a cast to T after a true result keeps the value. It
// suits types whose limits fit into std::int64_t, such as the two 32-bit types used here.
template <class T>
bool Fits(std::int64_t value)
{
    return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

// The Google Play validation request for the product's receipt; nullopt with the message to report
// when the receipt can't be read.
std::optional<backend_client::ValidateGooglePlayPurchaseRequest> GooglePlayRequest(const store::Product& product,
                                                                                   std::uint32_t price, std::string& message)
{
    std::string why;
    // Receipt and signature are taken from the parsed payload, while currency and price come from
    // the product's metadata. On failure the message already has its full wording, so callers can
    // report it unchanged.
    const auto receipt = GooglePurchase::FromJson(product.receipt, &why);
    if (!receipt) {
        message = "The store receipt can't be read: " + why;
        return std::nullopt;
    }
    backend_client::ValidateGooglePlayPurchaseRequest request;
    request.CurrencyCode = product.metadata.isoCurrencyCode;
    request.PurchasePrice = price;
    request.ReceiptJson = receipt->PayloadData.json;
    request.Signature = receipt->PayloadData.signature;
    return request;
}

} // namespace

void IAPEconomyManager::Init() { Get(); }

void IAPEconomyManager::Initialized() { engine::Debug::Log(gameObject().name()); }

void IAPEconomyManager::OnDestroy()
{
    // Clearing the controller makes IsInitialized false and lets FinishPurchase turn away answers
    // that belong to it.
    m_StoreController = nullptr;
    starting_ = false;
}

bool IAPEconomyManager::IsInitialized() const { return m_StoreController != nullptr; }

void IAPEconomyManager::InitializePurchasing(const std::vector<std::shared_ptr<CatalogItemData>>& _items)
{
    if (IsInitialized()) return;
    // A start already under way answers for this call too; a second one would hand over a
    // second controller for the same products.
    if (starting_) return;
    // Every platform other than Android is set up as the Apple store here; whether a receipt can
    // be validated is decided later, in ProcessPurchase.
    const store::AppStore appStore = engine::Application::platform() == engine::RuntimePlatform::Android
        ? store::AppStore::GooglePlay
        : store::AppStore::AppleAppStore;
    auto builder = store::ConfigurationBuilder::Instance(store::StandardPurchasingModule::Instance(appStore));
    for (const auto& item : _items)
        if (item) builder.AddProduct(item->itemID, store::ProductType::Consumable);
    // Set before the call, because the store's callbacks clear it: if one ran before Initialize
    // returned, setting the flag afterwards would block later starts.
    starting_ = true;
    store::StorePurchasing::Initialize(*gameObject().engine(), *this, builder);
}

void IAPEconomyManager::OnInitialized(store::IStoreController& controller, store::IExtensionProvider& extensions)
{
    (void)extensions;
    starting_ = false;
    m_StoreController = &controller;
}

void IAPEconomyManager::OnInitializeFailed(store::InitializationFailureReason error)
{
    // Lets a later InitializePurchasing try again, as there is still no controller.
    starting_ = false;
    const std::string reason(store::InitializationFailureReasonName(error));
    engine::Debug::Log("OnInitializeFailed InitializationFailureReason:" + reason);
    // A failed start is reported as a failed purchase, so listeners need only one event for both.
    PurchaseComplete_Event.Raise([&] { return std::tuple(false, reason); });
}

bool IAPEconomyManager::BuyProductID(const std::string& productId, std::string* error)
{
    // A false result means that no purchase was started; the reason goes to error if the caller
    // passed one. True only says that the request was handed over, and the outcome follows through
    // the store's callbacks.
    if (!m_StoreController) {
        if (error) *error = NOT_INITIALIZED;
        return false;
    }
    // Bound to the signed-in account, so the receipt is worth nothing to anyone else.
    const std::string& accountId = UserManager::Get().backendEntityID;
    m_StoreController->InitiatePurchase(productId, accountId.empty() ? std::string() : store::ObfuscatedAccountId(accountId));
    return true;
}

std::optional<std::int64_t> IAPEconomyManager::ValidationPrice(const store::Decimal& _localizedPrice)
{
    // The backend gets the price in hundredths, cut off rather than rounded: 4.99 becomes 499, and
    // 4.999 becomes 499.9 and then 499. If the multiplication has no result, neither has this
    // method.
    const auto hundredths = _localizedPrice.Multiply(kHundredths);
    if (!hundredths) return std::nullopt;
    return hundredths->TruncateToInteger();
}

store::PurchaseProcessingResult IAPEconomyManager::Refuse(const std::string& message)
{
    // For purchases that can't be validated at all: the failure is announced and Complete tells
    // the store not to keep the purchase waiting.
    PurchaseComplete_Event.Raise([&] { return std::tuple(false, message); });
    return store::PurchaseProcessingResult::Complete;
}

store::PurchaseProcessingResult IAPEconomyManager::ProcessPurchase(store::PurchaseEventArgs e)
{
    if (!m_StoreController) return store::PurchaseProcessingResult::Complete;
    store::Product* product = e.purchasedProduct;
    // A missing product is tested first, since the receipt can be read only through it; the
    // message below tells the two cases apart.
    if (!product || product->receipt.empty()) {
        const std::string& message = !product ? UNKNOWN_PRODUCT : NO_RECEIPT;
        engine::Debug::LogWarning(message);
        return Refuse(message);
    }
    engine::Debug::Log("Processing transaction: " + product->transactionID);

    const engine::RuntimePlatform platform = engine::Application::platform();
    if (platform != engine::RuntimePlatform::Android && platform != engine::RuntimePlatform::IPhonePlayer) {
        // Nothing here can vouch for the receipt, so nothing is granted; say so rather than
        // leave the purchase without an outcome.
        engine::Debug::Log(NO_VALIDATION);
        return Refuse(NO_VALIDATION);
    }

    const std::optional<std::int64_t> price = ValidationPrice(product->metadata.localizedPrice);
    const bool android = platform == engine::RuntimePlatform::Android;
    // The limits follow the request fields: on Android up to 4294967295 hundredths, on iOS up to
    // 2147483647. The separate test for negatives matters on iOS, where the signed type would let
    // them through. A missing price is caught first, before it is dereferenced.
    if (!price || *price < 0 || (android ? !Fits<std::uint32_t>(*price) : !Fits<std::int32_t>(*price))) {
        const std::string message = fmt::format("The price {0} can't be sent for validation",
                                                product->metadata.localizedPrice.ToString());
        engine::Debug::LogError(message);
        return Refuse(message);
    }

    // Kept until the backend answers, even if the store hands the product a newer receipt.
    const PendingValidation pending{m_StoreController, product, product->transactionID, product->definition.id};
    // The answer may arrive after this object is destroyed. The callbacks hold a handle instead of
    // a bare this and do nothing when it no longer leads to the manager.
    const engine::Handle<IAPEconomyManager> self(this);
    auto onSuccess = [self, pending](const auto&) {
        if (auto* manager = self.Get()) manager->ValidationSuccess(pending);
    };
    auto onError = [self, pending](const backend_client::BackendError& error) {
        if (auto* manager = self.Get()) manager->ValidationError(pending, error);
    };

    std::string why;
    if (android) {
        // The cast can't change the price, because its range was checked above for this platform.
        auto request = GooglePlayRequest(*product, static_cast<std::uint32_t>(*price), why);
        if (!request) {
            engine::Debug::LogError(why);
            return Refuse(why);
        }
        backend_client::Client(*gameObject().engine()).ValidateGooglePlayPurchase(*request, onSuccess, onError);
    } else {
        // Unlike the Google path, why holds only the parser's reason here, so the introduction is
        // added before reporting.
        const auto receipt = IOSPurchase::FromJson(product->receipt, &why);
        if (!receipt) {
            const std::string message = "The store receipt can't be read: " + why;
            engine::Debug::LogError(message);
            return Refuse(message);
        }
        backend_client::ValidateIOSReceiptRequest request;
        request.ReceiptData = receipt->Payload;
        request.CurrencyCode = product->metadata.isoCurrencyCode;
        request.PurchasePrice = static_cast<std::int32_t>(*price);
        backend_client::Client(*gameObject().engine()).ValidateIOSReceipt(request, onSuccess, onError);
    }
    // Finished when the backend answers: a paid purchase whose validation is lost on the way
    // stays with the store, which offers it again at the next start.
    return store::PurchaseProcessingResult::Pending;
}

bool IAPEconomyManager::IsFinalRefusal(const backend_client::BackendError& error)
{
    using Code = backend_client::BackendErrorCode;
    // Decides whether a refused purchase may be closed. True is for answers that sending the same
    // receipt again wouldn't change, such as InvalidReceipt. False is for those that concern the
    // session, the connection or the service, such as RequestTimedOut, where closing the purchase
    // could lose a paid item.
    switch (error.Error) {
    case Code::InvalidRequest:
    case Code::ItemNotFound:
    case Code::WrongPrice:
    case Code::WrongVirtualCurrency:
    case Code::InsufficientFunds:
    case Code::InvalidReceipt:
    case Code::ReceiptAlreadyUsed:
    case Code::RequestTooLarge:
    case Code::ItemAlreadyOwned:
    case Code::WalletCapExceeded:
    case Code::ReceiptNotForThisAccount:
    case Code::ReceiptQuantityNotAllowed:
    case Code::ReceiptPriceMismatch:
    case Code::ReceiptOutsideTimeWindow:
    case Code::ReceiptProductMismatch:
    case Code::IdempotencyKeyReused: return true;
    case Code::NotAuthenticated:
    case Code::SessionExpired:
    case Code::InvalidRecoveryCode:
    case Code::TooManyAttempts:
    case Code::AccountNotFound:
    case Code::InternalError:
    case Code::ServiceUnavailable:
    case Code::TitleIdNotSet:
    case Code::ConnectionError:
    case Code::RequestTimedOut:
    case Code::Superseded:
    // A match's refusals never answer a receipt.
    case Code::MatchNotFound:
    case Code::MatchOver:
    case Code::RoundOutOfOrder:
    case Code::RoundAlreadyPlayed:
    case Code::CharacterNotOwned:
    // Nor do a display name's.
    case Code::DisplayNameTaken:
    case Code::DisplayNameAlreadySet:
    case Code::MatchInProgress:
    // The server's own refusals around the service: its set-up or its load, never the receipt.
    case Code::InvalidTitleId:
    case Code::NotFound:
    case Code::MethodNotAllowed:
    case Code::RequestTimeout:
    case Code::TooManyRequests:
    case Code::ServiceBusy:
    case Code::Unknown: return false;
    }
    // Reached only by a value outside the listed codes; it is treated as not final, so the
    // purchase stays open.
    return false;
}

void IAPEconomyManager::FinishPurchase(const PendingValidation& pending)
{
    // A controller of an earlier start is gone with its store; the purchase comes back then.
    if (!m_StoreController || pending.controller != m_StoreController) return;
    // The product object can move on to another transaction while the backend is answering.
    // Confirming it then would close a purchase that this answer doesn't concern, so the id saved
    // at the start has to match.
    if (pending.product->transactionID != pending.transactionID) {
        engine::Debug::LogWarning("Transaction " + pending.transactionID + " is no longer the product's own; left to the store");
        return;
    }
    m_StoreController->ConfirmPendingPurchase(*pending.product);
}

void IAPEconomyManager::ValidationSuccess(const PendingValidation& pending)
{
    engine::Debug::Log("Validation successful!");
    // The store is told first, then the grant is announced, then the completion. The grant event
    // is raised even when FinishPurchase returns early, because the backend has already accepted
    // the receipt.
    FinishPurchase(pending);
    PurchaseGranted_Event.Raise([&] { return std::tuple(pending.productId); });
    PurchaseComplete_Event.Raise([] { return std::tuple(true); });
}

void IAPEconomyManager::ValidationError(const PendingValidation& pending, const backend_client::BackendError& error)
{
    const std::string report = error.GenerateErrorReport();
    engine::Debug::Log("Validation failed: " + report);
    // The failure is reported either way; only a final refusal also closes the purchase. After a
    // timeout, for example, it stays with the store and can be validated later.
    if (IsFinalRefusal(error)) FinishPurchase(pending);
    PurchaseComplete_Event.Raise([&] { return std::tuple(false, report); });
}

void IAPEconomyManager::OnPurchaseFailed(store::Product* product, store::PurchaseFailureReason failureReason)
{
    // The store may fail without naming a product; the id is then empty and the reason is still
    // reported.
    const std::string storeSpecificId = product ? product->definition.storeSpecificId : std::string();
    const std::string reason(store::PurchaseFailureReasonName(failureReason));
    engine::Debug::Log(fmt::format("OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: {1}", storeSpecificId, reason));
    PurchaseComplete_Event.Raise([&] { return std::tuple(false, storeSpecificId + " " + reason); });
}

void IAPEconomyManager::OnPurchaseDeferred(store::Product& product)
{
    // Copied because the answer callbacks below outlive this call and use it for their log lines.
    const std::string id = product.definition.id;
    engine::Debug::Log("OnPurchaseDeferred: " + id);
    PurchaseDeferred_Event.Raise([&] { return std::tuple(id); });

    // Google Play hands over a receipt of the pending payment: the backend records it, grants
    // nothing, and matches the paid receipt or the store's cancellation to it later. Nothing
    // waits for the answer.
    if (engine::Application::platform() != engine::RuntimePlatform::Android || !product.hasReceipt || product.receipt.empty())
        return;
    const std::optional<std::int64_t> price = ValidationPrice(product.metadata.localizedPrice);
    std::string why;
    // The price is tested before it is dereferenced, and GooglePlayRequest runs only if it fits.
    // An empty why after a failure therefore points to the price, which the warning below relies
    // on.
    auto request = price && Fits<std::uint32_t>(*price) ? GooglePlayRequest(product, static_cast<std::uint32_t>(*price), why)
                                                        : std::nullopt;
    if (!request) {
        engine::Debug::LogWarning("The pending payment of " + id + " can't be recorded: " + (why.empty() ? "its price does not fit" : why));
        return;
    }
    // The callbacks capture only the id and write to the log, so they need no handle to the
    // manager. No purchase is confirmed and no completion raised here, since the payment is still
    // open.
    backend_client::Client(*gameObject().engine()).ValidateGooglePlayPurchase(
        *request, [id](const auto&) { engine::Debug::Log("Pending payment recorded: " + id); },
        [id](const backend_client::BackendError& error) {
            engine::Debug::LogWarning("Pending payment not recorded: " + id + ": " + error.GenerateErrorReport());
        });
}

} // namespace game
