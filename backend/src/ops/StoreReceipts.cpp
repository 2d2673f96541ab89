// Purchases paid in a phone store: the receipt's signature is checked with the store's key, its
// purchase fields are read, and the product is granted once per store transaction.
#include <limits>

#include "Grants.h"
#include "Operations.h"
#include "ReceiptReader.h"
#include "RequestReader.h"

namespace backend {
namespace {

constexpr std::int64_t kMaxReceiptQuantity = 100;
constexpr std::string_view kGooglePlayStore = "google_play";
constexpr std::string_view kAppStore = "app_store";
constexpr std::string_view kRealMoney = "RM";

// The facts of a store purchase once its receipt has been verified.
struct VerifiedPurchase {
    std::string_view store;
    std::string transactionId;
    std::string productId;
    std::int64_t quantity = 1;
};

// Grants a verified store purchase once; a replay by the same account changes nothing.
Response Fulfil(ServiceContext& ctx, const VerifiedPurchase& purchase, std::string_view ticket)
{
    const CatalogItem* item = ctx.title.FindItem(purchase.productId);
    if (!item)
        return Response::Failure(
            Error(BackendErrorCode::InvalidReceipt, "Product " + purchase.productId + " is not in the catalog"));
    if (item->prices.empty() || item->prices.front().first != kRealMoney)
        return Response::Failure(
            Error(BackendErrorCode::InvalidReceipt, "Product " + purchase.productId + " is not sold for real money"));

    auto conn = ctx.pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    ServiceError error;
    auto account = Authenticate(ctx, *conn, ticket, error);
    if (!account) return Response::Failure(error);

    Json result;
    auto& items = result["Items"] = Json::array();
    {
        auto q = conn->Prepare("SELECT account_id FROM store_receipts WHERE store = ? AND transaction_id = ?");
        q.Bind(1, purchase.store).Bind(2, purchase.transactionId);
        if (q.Step()) {
            if (q.Int(0) != account->rowId)
                return Response::Failure(Error(BackendErrorCode::ReceiptAlreadyUsed,
                                               "This store transaction was already granted to another player"));
            result["AlreadyGranted"] = true;
            return Response::Success(Dump(result));
        }
    }
    const std::int64_t now = ctx.Now();
    conn->Prepare("INSERT INTO store_receipts (store, transaction_id, account_id, product_id, granted_at) "
                  "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, purchase.store)
        .Bind(2, purchase.transactionId)
        .Bind(3, account->rowId)
        .Bind(4, purchase.productId)
        .Bind(5, now)
        .Run();
    for (std::int64_t i = 0; i < purchase.quantity; ++i) items.push_back(GrantItem(ctx, *conn, *account, *item, now));
    tx.Commit();
    result["AlreadyGranted"] = false;
    return Response::Success(Dump(result));
}

Response Refuse(std::string message) { return Response::Failure(Error(BackendErrorCode::InvalidReceipt, std::move(message))); }

Response ValidateGooglePlayPurchase(ServiceContext& ctx, std::string_view requestJson, std::string_view ticket)
{
    RequestReader request(requestJson);
    request.String("CurrencyCode", false);
    request.Int("PurchasePrice", 0, std::numeric_limits<std::uint32_t>::max(), false);
    const std::string receiptJson = request.String("ReceiptJson", true);
    const std::string signatureText = request.String("Signature", true);
    if (!request.ok()) return Response::Failure(request.error());
    {
        // A caller without a session learns nothing about receipts.
        auto conn = ctx.pool.Acquire();
        ServiceError error;
        if (!Authenticate(ctx, *conn, ticket, error)) return Response::Failure(error);
    }

    const auto signature = crypto::Base64Decode(signatureText);
    if (!signature) return Refuse("The receipt signature is not valid base64");
    if (!crypto::VerifyRsaSha256(*ctx.googleKey, receiptJson, *signature))
        return Refuse("The receipt signature does not match the receipt");
    const auto data = ParseObject(receiptJson);
    if (!data) return Refuse("The receipt is not a JSON object");

    ReceiptFields fields(*data);
    VerifiedPurchase purchase;
    purchase.store = kGooglePlayStore;
    purchase.transactionId = fields.String("orderId");
    const std::string packageName = fields.String("packageName");
    purchase.productId = fields.String("productId");
    fields.Int("purchaseTime");
    const std::int64_t state = fields.Int("purchaseState");
    fields.String("purchaseToken");
    if (!fields.ok()) return Response::Failure(fields.error());
    if (packageName != ctx.settings.packageName)
        return Refuse("The receipt is for the package " + packageName + ", not for this game");
    if (state != 0) return Refuse("The purchase is not completed (purchase state " + std::to_string(state) + ")");
    return Fulfil(ctx, purchase, ticket);
}

Response ValidateIOSReceipt(ServiceContext& ctx, std::string_view requestJson, std::string_view ticket)
{
    RequestReader request(requestJson);
    const std::string receiptData = request.String("ReceiptData", true);
    request.String("CurrencyCode", false);
    request.Int("PurchasePrice", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                false);
    if (!request.ok()) return Response::Failure(request.error());
    {
        auto conn = ctx.pool.Acquire();
        ServiceError error;
        if (!Authenticate(ctx, *conn, ticket, error)) return Response::Failure(error);
    }

    const auto decoded = crypto::Base64Decode(receiptData);
    if (!decoded) return Refuse("The receipt data is not valid base64");
    const auto document = ParseObject(*decoded);
    if (!document) return Refuse("The receipt data is not a JSON document");
    const auto receipt = document->find("receipt");
    const auto signatureText = document->find("signature");
    if (receipt == document->end() || !receipt->is_string() || signatureText == document->end()
        || !signatureText->is_string())
        return Refuse("The receipt data lacks its receipt or signature");
    const std::string receiptText = receipt->get<std::string>();
    const auto signature = crypto::Base64Decode(signatureText->get<std::string>());
    if (!signature) return Refuse("The receipt signature is not valid base64");
    if (!crypto::VerifyRsaSha256(*ctx.appleKey, receiptText, *signature))
        return Refuse("The receipt signature does not match the receipt");
    const auto data = ParseObject(receiptText);
    if (!data) return Refuse("The receipt is not a JSON object");

    ReceiptFields fields(*data);
    VerifiedPurchase purchase;
    purchase.store = kAppStore;
    purchase.transactionId = fields.String("transaction_id");
    purchase.productId = fields.String("product_id");
    const std::string bundleId = fields.String("bundle_id");
    fields.Int("purchase_date_ms");
    purchase.quantity = fields.Int("quantity", 1);
    if (!fields.ok()) return Response::Failure(fields.error());
    if (bundleId != ctx.settings.packageName)
        return Refuse("The receipt is for the bundle " + bundleId + ", not for this game");
    if (purchase.quantity < 1 || purchase.quantity > kMaxReceiptQuantity)
        return Refuse("The receipt's quantity " + std::to_string(purchase.quantity) + " is out of range");
    return Fulfil(ctx, purchase, ticket);
}

} // namespace

void AddStoreReceiptOperations(OperationTable& table)
{
    table["ValidateGooglePlayPurchase"] = ValidateGooglePlayPurchase;
    table["ValidateIOSReceipt"] = ValidateIOSReceipt;
}

} // namespace backend
