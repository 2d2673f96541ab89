// Purchases paid in a phone store: the receipt's signature is checked with the store's key, its
// purchase fields are read and checked against the product (quantity, price, purchase time),
// and the product is granted once per store transaction.
#include <cctype>
#include <limits>

#include "Grants.h"
#include "JsonDocument.h"
#include "Operations.h"
#include "ReceiptReader.h"
#include "RequestReader.h"
#include "StorePurchases.h"
#include "Wording.h"
#include "protocol/Operations.h"

namespace backend {
namespace {

constexpr std::string_view kGooglePlayStore = "google_play";
constexpr std::string_view kAppStore = "app_store";
constexpr std::string_view kRealMoney = "RM";
// Where a purchase's change was heard of.
constexpr std::string_view kFromReceipt = "receipt";
// Google Play's purchase states.
constexpr std::int64_t kGooglePurchased = 0;
constexpr std::int64_t kGooglePending = 2;
// Real-money prices in the catalog are hundredths of a US dollar.
constexpr std::string_view kRealMoneyCurrency = "USD";
// A receipt is honoured for a week after its purchase (the stores refund an unacknowledged
// purchase after three days, a pending one may clear later), and a little ahead of this
// clock, for phones and stores whose clocks run fast.
constexpr std::int64_t kMaxReceiptAgeMs = 7LL * 24 * 60 * 60 * 1000;
constexpr std::int64_t kMaxClockAheadMs = 10LL * 60 * 1000;
// Field limits of the validation requests, in characters.
constexpr std::size_t kMaxReceiptJsonCharacters = 8 * 1024;
constexpr std::size_t kMaxSignatureCharacters = 2 * 1024;
constexpr std::size_t kMaxReceiptDataCharacters = 32 * 1024;

// The facts of a store purchase once its receipt has been verified, and what the game said was paid.
struct VerifiedPurchase {
    std::string_view store;
    std::string transactionId;
    // Google Play's purchase token, unique across the store; empty on the App Store.
    std::string token;
    // Not paid yet (Google Play's pending payments): recorded, granted when its completed receipt comes.
    bool pending = false;
    std::string productId;
    std::int64_t quantity = 1;
    std::int64_t purchaseTimeMs = 0;
    std::string currencyCode;
    std::int64_t paidPrice = 0;
    // The buyer's account as the store signed it in: a hash of the entity id (Google Play) or a
    // token made of it (App Store); empty when the receipt names none.
    std::string boundAccount;
};

Response Refuse(BackendErrorCode code, std::string message) { return Response::Failure(Error(code, std::move(message))); }
Response Refuse(std::string message) { return Refuse(BackendErrorCode::InvalidReceipt, std::move(message)); }

// What a receipt of this store names as the account of the entity id: the lowercase hex SHA-256
// of the id on Google Play; on the App Store the UUID text of its first 16 bytes.
std::string AccountBinding(std::string_view store, std::string_view entityId)
{
    std::string hash = crypto::ToHex(crypto::Sha256(entityId));
    for (char& c : hash) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (store != kAppStore) return hash;
    return hash.substr(0, 8) + "-" + hash.substr(8, 4) + "-" + hash.substr(12, 4) + "-" + hash.substr(16, 4) + "-"
        + hash.substr(20, 12);
}

// The refusal of a receipt bound to another account than the caller's, or to none.
std::optional<Response> CheckBinding(const VerifiedPurchase& purchase, const Account& account)
{
    if (purchase.boundAccount.empty())
        return Refuse(BackendErrorCode::ReceiptNotForThisAccount,
                      "This store receipt does not say which player bought it, so it can't be redeemed.");
    if (purchase.boundAccount != AccountBinding(purchase.store, account.entityId))
        return Refuse(BackendErrorCode::ReceiptNotForThisAccount, "This store purchase was made by another player's account.");
    return std::nullopt;
}

// The refusal of a purchase that breaks the product's rules (quantity, price); nullopt when it keeps them.
std::optional<Response> CheckAgainstProduct(const ServiceContext& ctx, const VerifiedPurchase& purchase, const CatalogItem& item)
{
    const std::string name = ItemName(ctx.title, item.itemId);
    if (purchase.quantity < 1)
        return Refuse("The receipt's quantity " + std::to_string(purchase.quantity) + " is not a number of products");
    if (purchase.quantity > item.maxStoreQuantity)
        return Refuse(BackendErrorCode::ReceiptQuantityNotAllowed,
                      "The receipt is for " + std::to_string(purchase.quantity) + " of " + name + ", but "
                          + (item.maxStoreQuantity == 1 ? std::string("it is sold one at a time.")
                                                        : "at most " + std::to_string(item.maxStoreQuantity) + " are sold at once."));
    const std::int64_t price = item.prices.front().second;
    if (purchase.currencyCode != kRealMoneyCurrency || purchase.paidPrice != price)
        return Refuse(BackendErrorCode::ReceiptPriceMismatch,
                      "The store charged " + MoneyText(purchase.paidPrice, ShortText(purchase.currencyCode)) + ", but " + name
                          + " costs " + MoneyText(price, kRealMoneyCurrency) + "; nothing was granted.");
    return std::nullopt;
}

// The refusal of a purchase made too long ago or dated ahead of this clock.
std::optional<Response> CheckPurchaseTime(const VerifiedPurchase& purchase, std::int64_t now)
{
    if (purchase.purchaseTimeMs < now - kMaxReceiptAgeMs)
        return Refuse(BackendErrorCode::ReceiptOutsideTimeWindow,
                      "This store purchase is more than 7 days old and can no longer be redeemed.");
    if (purchase.purchaseTimeMs > now + kMaxClockAheadMs)
        return Refuse(BackendErrorCode::ReceiptOutsideTimeWindow, "This store purchase is dated in the future.");
    return std::nullopt;
}

// What a receipt answers: the items granted now (none for a pending or already granted purchase).
Response Answer(Json items, bool alreadyGranted, std::string_view state)
{
    Json result;
    result["Items"] = std::move(items);
    result["AlreadyGranted"] = alreadyGranted;
    result["State"] = state;
    return Response::Success(Dump(result));
}

// Records a verified store purchase and grants it once it is paid, once: a pending one is kept
// and grants nothing, its completed receipt then grants it, and a replay by the same account
// changes nothing.
Response Fulfil(ServiceContext& ctx, const VerifiedPurchase& purchase, const Caller& caller)
{
    const CatalogItem* item = ctx.title.FindItem(purchase.productId);
    if (!item) return Refuse("This game does not sell the store product " + ShortText(purchase.productId) + ".");
    if (item->prices.empty() || item->prices.front().first != kRealMoney)
        return Refuse(ItemName(ctx.title, purchase.productId) + " is not sold in the phone's store.");
    if (auto refused = CheckAgainstProduct(ctx, purchase, *item)) return *refused;

    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);
    if (auto refused = CheckBinding(purchase, *call.account)) return *refused;

    const std::int64_t now = ctx.Now();
    std::int64_t purchaseId = 0;
    if (auto known = FindStorePurchase(*call.conn, purchase.store, purchase.transactionId, purchase.token)) {
        if (known->productId != purchase.productId)
            return Refuse(BackendErrorCode::ReceiptProductMismatch,
                          "This store transaction was for " + ItemName(ctx.title, known->productId) + ", not for "
                              + ItemName(ctx.title, purchase.productId) + "; nothing was granted.");
        if (known->accountRowId != call.account->rowId)
            return Refuse(BackendErrorCode::ReceiptAlreadyUsed, "This store purchase was already redeemed by another player.");
        // Every id the store gives the purchase finds it from now on (a pending payment may clear
        // under a new order id), whatever this receipt is answered.
        AddOrderId(*call.conn, *known, purchase.transactionId);
        const auto kept = [&](Response answer) {
            call.tx.Commit();
            return answer;
        };
        if (IsClosedPurchaseState(known->state))
            return kept(Refuse("This store purchase was " + known->state + ", so it grants nothing."));
        // A purchase granted long ago and offered again is still answered as granted.
        if (known->state != purchase_state::kPending) return kept(Answer(Json::array(), true, known->state));
        // The store may have closed the payment under this order id before this receipt came:
        // the purchase is closed with it, and grants nothing.
        if (auto closed = UnseenClosedState(*call.conn, purchase.store, purchase.transactionId, {})) {
            TakeBackStorePurchase(*call.conn, *known, *closed, now, kFromReceipt);
            return kept(Refuse("This store purchase was " + *closed + ", so it grants nothing."));
        }
        if (purchase.pending) return kept(Answer(Json::array(), false, purchase_state::kPending));
        if (auto refused = CheckPurchaseTime(purchase, now)) return kept(*refused);
        purchaseId = known->id;
        ChangePurchaseState(*call.conn, purchaseId, purchase_state::kPurchased, now, kFromReceipt);
    } else {
        if (auto closed = UnseenClosedState(*call.conn, purchase.store, purchase.transactionId, purchase.token))
            return Refuse("This store purchase was " + *closed + ", so it grants nothing.");
        if (auto refused = CheckPurchaseTime(purchase, now)) return *refused;
        const NewStorePurchase record{purchase.store, purchase.transactionId, purchase.token, call.account->rowId,
                                      purchase.productId, purchase.quantity, purchase.paidPrice, purchase.currencyCode,
                                      purchase.purchaseTimeMs};
        const std::string_view state = purchase.pending ? purchase_state::kPending : purchase_state::kPurchased;
        purchaseId = RecordStorePurchase(*call.conn, record, state, now, kFromReceipt);
        if (purchase.pending) {
            call.tx.Commit();
            return Answer(Json::array(), false, purchase_state::kPending);
        }
    }
    Json items = Json::array();
    const ledger::Entry entry{ledger::reason::kStorePurchase, std::string(purchase.store) + ":" + purchase.transactionId, {}, now,
                              purchaseId};
    for (std::int64_t i = 0; i < purchase.quantity; ++i) {
        auto granted = GrantItem(ctx, *call.conn, *call.account, *item, now, entry, call.error);
        if (!granted) return Response::Failure(call.error);
        items.push_back(std::move(*granted));
    }
    // Every product is sold as a consumable: granted, it is used up.
    ChangePurchaseState(*call.conn, purchaseId, purchase_state::kConsumed, now, kFromReceipt);
    call.tx.Commit();
    return Answer(std::move(items), false, purchase_state::kConsumed);
}

// The signed document as a JSON object; nullopt with the refusal when it is not one.
std::optional<Json> ReadSigned(std::string_view text, std::string_view what, std::optional<Response>& refusal)
{
    std::string why;
    auto json = ParseJsonObject(text, &why);
    if (!json) refusal = Refuse("The " + std::string(what) + " " + why);
    return json;
}

Response ValidateGooglePlayPurchase(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    VerifiedPurchase purchase;
    purchase.currencyCode = request.String("CurrencyCode", true);
    purchase.paidPrice = request.Int("PurchasePrice", 0, std::numeric_limits<std::uint32_t>::max(), true).value_or(0);
    const std::string receiptJson = request.Document("ReceiptJson", true, kMaxReceiptJsonCharacters);
    const std::string signatureText = request.Document("Signature", true, kMaxSignatureCharacters);
    if (!request.ok()) return Response::Failure(request.error());
    // A caller without a session learns nothing about receipts.
    if (auto refused = RefuseUnlessSignedIn(ctx, caller)) return *refused;

    const auto signature = crypto::Base64Decode(signatureText);
    if (!signature) return Refuse("This store receipt could not be verified: its signature is not readable.");
    if (!crypto::VerifyRsaSha256(*ctx.googleKey, receiptJson, *signature))
        return Refuse("This store receipt could not be verified: its signature does not match it.");
    std::optional<Response> refusal;
    const auto data = ReadSigned(receiptJson, "receipt", refusal);
    if (!data) return *refusal;

    ReceiptFields fields(*data);
    purchase.store = kGooglePlayStore;
    purchase.transactionId = fields.String("orderId");
    const std::string packageName = fields.String("packageName");
    purchase.productId = fields.String("productId");
    purchase.purchaseTimeMs = fields.Int("purchaseTime");
    const std::int64_t state = fields.Int("purchaseState");
    purchase.token = fields.String("purchaseToken");
    purchase.quantity = fields.Int("quantity", 1);
    purchase.boundAccount = fields.OptionalString("obfuscatedAccountId");
    if (!fields.ok()) return Response::Failure(fields.error());
    if (!IsGooglePlayOrderId(purchase.transactionId))
        return Refuse("This store receipt's order id is not one Google Play gives.");
    if (!IsGooglePlayPurchaseToken(purchase.token))
        return Refuse("This store receipt's purchase token is not one Google Play gives.");
    if (packageName != ctx.settings.packageName)
        return Refuse("This store receipt is for another app (" + ShortText(packageName) + ").");
    if (state != kGooglePurchased && state != kGooglePending)
        return Refuse("This store purchase was not completed (its state is " + std::to_string(state) + ").");
    purchase.pending = state == kGooglePending;
    return Fulfil(ctx, purchase, caller);
}

Response ValidateIOSReceipt(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    VerifiedPurchase purchase;
    const std::string receiptData = request.Document("ReceiptData", true, kMaxReceiptDataCharacters);
    purchase.currencyCode = request.String("CurrencyCode", true);
    purchase.paidPrice = request.Int("PurchasePrice", std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max(), true).value_or(0);
    if (!request.ok()) return Response::Failure(request.error());
    if (auto refused = RefuseUnlessSignedIn(ctx, caller)) return *refused;

    const auto decoded = crypto::Base64Decode(receiptData);
    if (!decoded) return Refuse("This store receipt is not readable.");
    std::optional<Response> refusal;
    const auto document = ReadSigned(*decoded, "receipt data", refusal);
    if (!document) return *refusal;
    const auto receipt = document->find("receipt");
    const auto signatureText = document->find("signature");
    if (receipt == document->end() || !receipt->is_string() || signatureText == document->end()
        || !signatureText->is_string())
        return Refuse("This store receipt is incomplete: it lacks its purchase or its signature.");
    const std::string receiptText = receipt->get<std::string>();
    const auto signature = crypto::Base64Decode(signatureText->get<std::string>());
    if (!signature) return Refuse("This store receipt could not be verified: its signature is not readable.");
    if (!crypto::VerifyRsaSha256(*ctx.appleKey, receiptText, *signature))
        return Refuse("This store receipt could not be verified: its signature does not match it.");
    const auto data = ReadSigned(receiptText, "receipt", refusal);
    if (!data) return *refusal;

    ReceiptFields fields(*data);
    purchase.store = kAppStore;
    purchase.transactionId = fields.String("transaction_id");
    purchase.productId = fields.String("product_id");
    const std::string bundleId = fields.String("bundle_id");
    purchase.purchaseTimeMs = fields.Int("purchase_date_ms");
    purchase.quantity = fields.Int("quantity", 1);
    purchase.boundAccount = fields.OptionalString("app_account_token");
    if (!fields.ok()) return Response::Failure(fields.error());
    if (!IsAppStoreTransactionId(purchase.transactionId))
        return Refuse("This store receipt's transaction id is not one the App Store gives.");
    if (bundleId != ctx.settings.packageName)
        return Refuse("This store receipt is for another app (" + ShortText(bundleId) + ").");
    return Fulfil(ctx, purchase, caller);
}

} // namespace

void AddStoreReceiptOperations(OperationTable& table)
{
    table.emplace(protocol::op::ValidateGooglePlayPurchase, ValidateGooglePlayPurchase);
    table.emplace(protocol::op::ValidateIOSReceipt, ValidateIOSReceipt);
}

} // namespace backend
