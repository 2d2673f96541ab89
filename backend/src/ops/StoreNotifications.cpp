// What the phone stores tell the backend on their own: a purchase refunded or a pending payment
// cancelled (one signed notification each, every one handled once however often it is sent), and
// the list of voided purchases the backend sweeps. Both are signed with the store's key; no
// player session is involved, so nothing unsigned is believed.
#include <optional>
#include <vector>

#include "JsonDocument.h"
#include "Ledger.h"
#include "Operations.h"
#include "ReceiptReader.h"
#include "RequestReader.h"
#include "StorePurchases.h"
#include "Wording.h"
#include "protocol/Operations.h"

namespace backend {
namespace {

// Applies a store's signed word to the purchases recorded here. Both handlers start with
// ReadSigned, which checks the signature, the JSON and the app before any database work. Then, in
// one write transaction, FindStorePurchase decides the path: a known purchase goes to
// TakeBackStorePurchase, an unknown one to RecordUnseenClosedTransaction. ProcessStoreNotification
// handles a single change and stores the notification's id, while SweepVoidedPurchases handles a
// list and stores no id for it. A refusal returns before Commit.
constexpr std::size_t kMaxNotificationCharacters = 8 * 1024;
// 49152 characters, six times a notification's limit, because one list carries many purchases.
constexpr std::size_t kMaxVoidedListCharacters = 48 * 1024;
constexpr std::size_t kMaxSignatureCharacters = 2 * 1024;
// Where a purchase's change was heard of.
constexpr std::string_view kFromNotification = "store_notification";
constexpr std::string_view kFromVoidedList = "voided_purchases";

Response Refuse(std::string message) { return Response::Failure(Error(BackendErrorCode::InvalidReceipt, std::move(message))); }

// A document the store signed, checked with that store's key; nullopt with the refusal otherwise.
struct SignedDocument {
    // The name comes from the unsigned part of the request, but it also selects the key, so a
    // document signed by one store does not verify under the other's name.
    std::string store;
    Json body;
};
std::optional<SignedDocument> ReadSigned(const ServiceContext& ctx, std::string_view requestJson, const char* documentKey,
                                         std::size_t maxCharacters, std::optional<Response>& refusal)
{
    RequestReader request(requestJson);
    SignedDocument signedDocument;
    signedDocument.store = request.String("Store", true);
    const std::string text = request.Document(documentKey, true, maxCharacters);
    const std::string signatureText = request.Document("Signature", true, kMaxSignatureCharacters);
    if (!request.ok()) {
        refusal = Response::Failure(request.error());
        return std::nullopt;
    }
    const crypto::PublicKey* key = signedDocument.store == "google_play" ? &ctx.googleKey
        : signedDocument.store == "app_store"                            ? &ctx.appleKey
                                                                         : nullptr;
    if (!key) {
        refusal = Refuse("There is no store called " + ShortText(signedDocument.store) + ".");
        return std::nullopt;
    }
    const auto signature = crypto::Base64Decode(signatureText);
    if (!signature || !crypto::VerifyRsaSha256(**key, text, *signature)) {
        refusal = Refuse("This store message could not be verified: its signature does not match it.");
        return std::nullopt;
    }
    std::string why;
    auto body = ParseJsonObject(text, &why);
    if (!body) {
        refusal = Refuse("The store message " + why);
        return std::nullopt;
    }
    const auto package = body->find("packageName");
    if (package == body->end() || !package->is_string() || package->get<std::string>() != ctx.settings.packageName) {
        refusal = Refuse("This store message is for another app.");
        return std::nullopt;
    }
    signedDocument.body = std::move(*body);
    return signedDocument;
}

Response ProcessStoreNotification(ServiceContext& ctx, std::string_view requestJson, const Caller&)
{
    std::optional<Response> refusal;
    auto document = ReadSigned(ctx, requestJson, "Notification", kMaxNotificationCharacters, refusal);
    if (!document) return *refusal;
    ReceiptFields fields(document->body);
    const std::string id = fields.String("notificationId");
    const std::string type = fields.String("type");
    const std::string transactionId = fields.String("transactionId");
    const std::string token = fields.OptionalString("purchaseToken");
    if (!fields.ok()) return Response::Failure(fields.error());
    std::string_view state;
    if (type == "refunded")
        state = purchase_state::kRefunded;
    else if (type == "cancelled")
        state = purchase_state::kCancelled;
    else
        return Refuse("The store notification's type " + ShortText(type) + " is not one this game handles.");

    auto conn = ctx.pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    Json result;
    {
        auto q = conn->Prepare("SELECT 1 FROM store_notifications WHERE store = ? AND notification_id = ?");
        q.Bind(1, document->store).Bind(2, id);
        if (q.Step()) {
            result["AlreadyProcessed"] = true;
            return Response::Success(Dump(result));
        }
    }
    const std::int64_t now = ctx.Now();
    conn->Prepare("INSERT INTO store_notifications (store, notification_id, received_at) VALUES (?, ?, ?)")
        .Bind(1, document->store)
        .Bind(2, id)
        .Bind(3, now)
        .Run();
    result["AlreadyProcessed"] = false;
    if (auto purchase = FindStorePurchase(*conn, document->store, transactionId, token)) {
        ledger::LockAccount(*conn, purchase->accountRowId);
        // A cancelled notice only ever closes a payment that never cleared.
        if (state == purchase_state::kCancelled && purchase->state != purchase_state::kPending)
            result["Purchase"] = Json{{"TransactionId", purchase->transactionId}, {"State", purchase->state}, {"AlreadyClosed", true}};
        else
            result["Purchase"] = TakeBackStorePurchase(*conn, *purchase, state, now, kFromNotification);
    } else {
        // Never presented here, so nothing was granted and there is nothing to take back; its
        // receipt, if it comes later, grants nothing either.
        RecordUnseenClosedTransaction(*conn, document->store, transactionId, token, state, now);
        result["Purchase"] = nullptr;
    }
    tx.Commit();
    return Response::Success(Dump(result));
}

Response SweepVoidedPurchases(ServiceContext& ctx, std::string_view requestJson, const Caller&)
{
    std::optional<Response> refusal;
    auto document = ReadSigned(ctx, requestJson, "VoidedPurchases", kMaxVoidedListCharacters, refusal);
    if (!document) return *refusal;
    const auto list = document->body.find("voidedPurchases");
    if (list == document->body.end() || !list->is_array()) return Refuse("The voided-purchases list has no purchases array.");

    auto conn = ctx.pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const std::int64_t now = ctx.Now();
    Json result;
    auto& swept = result["Purchases"] = Json::array();
    // Every purchase is found first, so that the accounts they take money back from are all
    // locked, in their one order, before any balance changes.
    struct Listed {
        std::string transactionId;
        std::string token;
        std::optional<StorePurchase> purchase;
    };
    std::vector<Listed> listed;
    std::vector<std::int64_t> accounts;
    for (const Json& entry : *list) {
        if (!entry.is_object()) return Refuse("An entry of the voided-purchases list is not an object.");
        ReceiptFields fields(entry);
        Listed one{fields.String("transactionId"), fields.OptionalString("purchaseToken"), std::nullopt};
        if (!fields.ok()) return Response::Failure(fields.error());
        one.purchase = FindStorePurchase(*conn, document->store, one.transactionId, one.token);
        if (one.purchase) accounts.push_back(one.purchase->accountRowId);
        listed.push_back(std::move(one));
    }
    ledger::LockAccounts(*conn, std::move(accounts));
    for (const Listed& one : listed) {
        // Listed twice: the second finds it closed by the first.
        const auto purchase = one.purchase ? FindStorePurchase(*conn, document->store, one.transactionId, one.token) : std::nullopt;
        if (purchase)
            swept.push_back(TakeBackStorePurchase(*conn, *purchase, purchase_state::kVoided, now, kFromVoidedList));
        else
            RecordUnseenClosedTransaction(*conn, document->store, one.transactionId, one.token, purchase_state::kVoided, now);
    }
    tx.Commit();
    return Response::Success(Dump(result));
}

} // namespace

void AddStoreNotificationOperations(OperationTable& table)
{
    table.emplace(protocol::op::ProcessStoreNotification, ProcessStoreNotification);
    table.emplace(protocol::op::SweepVoidedPurchases, SweepVoidedPurchases);
}

} // namespace backend
