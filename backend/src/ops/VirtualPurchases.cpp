// Purchases paid in virtual currency: the price is checked against the catalog and taken from
// the wallet in the same write transaction that grants the item, so a refused grant charges nothing.
// A purchase sent with an idempotency key is answered once: its result is kept with the key in
// that same transaction, and a repeat of the key gets the first result without a second charge.
// The key is kept with a digest of what was bought, so the same key with another purchase is
// refused: answering it with the first purchase's result would tell of a purchase never made.
#include <limits>

#include "Grants.h"
#include "JsonDocument.h"
#include "Ledger.h"
#include "Operations.h"
#include "RequestReader.h"
#include "Wording.h"
#include "protocol/Operations.h"

namespace backend {
namespace {

// Compared with std::string::size(), so it counts bytes: a key of 128 passes and 129 is refused
// before a transaction opens.
constexpr std::size_t kMaxIdempotencyKey = 128;

// What makes two requests the same purchase, whatever the spacing or order of their fields.
std::vector<unsigned char> PurchaseDigest(const std::string& itemId, const std::string& currency, std::int64_t price,
                                          const std::string& version)
{
    return crypto::Sha256(Dump(Json::array({itemId, currency, price, version})));
}

Response PurchaseItem(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const std::string itemId = request.String("ItemId", true);
    const std::string currency = request.String("VirtualCurrency", true);
    const auto price = request.Int("Price", std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max(), true);
    std::string version = request.String("CatalogVersion", false);
    const std::string idempotencyKey = request.String("IdempotencyKey", false);
    if (!request.ok()) return Response::Failure(request.error());
    if (idempotencyKey.size() > kMaxIdempotencyKey)
        return Response::Failure(Error(BackendErrorCode::InvalidRequest, "The request is not valid")
                                     .AddDetail("IdempotencyKey", "must be at most 128 characters"));
    if (version.empty()) version = ctx.title.catalogVersion;

    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);
    const auto digest = PurchaseDigest(itemId, currency, *price, version);
    if (!idempotencyKey.empty()) {
        auto q = call.conn->Prepare(
            "SELECT result, request_digest FROM purchase_requests WHERE account_id = ? AND idempotency_key = ?");
        q.Bind(1, call.account->rowId).Bind(2, idempotencyKey);
        if (q.Step()) {
            // A key kept before digests were has none, and is answered as it always was.
            if (!q.IsNull("request_digest") && q.Blob("request_digest") != digest)
                return Response::Failure(Error(BackendErrorCode::IdempotencyKeyReused,
                                               "This idempotency key was sent before with another purchase; "
                                               "nothing was bought. Use a new key for a new purchase."));
            return Response::Success(q.Text("result"));
        }
    }

    const CatalogItem* item = version == ctx.title.catalogVersion ? ctx.title.FindItem(itemId) : nullptr;
    if (!item)
        return Response::Failure(
            Error(BackendErrorCode::ItemNotFound, "That item is not in the shop (" + ShortText(itemId) + ")."));
    if (!ctx.title.FindCurrency(currency))
        return Response::Failure(
            Error(BackendErrorCode::WrongVirtualCurrency,
                  ItemName(ctx.title, itemId) + " can't be bought with " + ShortText(currency) + "."));
    const auto catalogPrice = item->PriceIn(currency);
    if (!catalogPrice)
        return Response::Failure(
            Error(BackendErrorCode::WrongVirtualCurrency,
                  ItemName(ctx.title, itemId) + " can't be bought with " + CurrencyWord(ctx.title, currency) + "."));
    if (*price != static_cast<std::int64_t>(*catalogPrice))
        return Response::Failure(Error(BackendErrorCode::WrongPrice,
                                       "The price of " + ItemName(ctx.title, itemId) + " has changed: it costs "
                                           + std::to_string(*catalogPrice) + " " + CurrencyWord(ctx.title, currency)
                                           + " now."));

    if (auto owned = RefuseIfOwned(ctx, *call.conn, *call.account, *item)) return Response::Failure(std::move(*owned));

    const std::int64_t balance = ledger::Balance(*call.conn, call.account->rowId, currency);
    if (balance < *price)
        return Response::Failure(Error(BackendErrorCode::InsufficientFunds,
                                       "Not enough " + CurrencyWord(ctx.title, currency) + ": this costs "
                                           + std::to_string(*price) + ", you have " + std::to_string(balance) + "."));
    const std::int64_t now = ctx.Now();
    const ledger::Entry entry{ledger::reason::kVirtualPurchase, item->itemId, idempotencyKey, now};
    if (*price > 0) ledger::AddToBalance(*call.conn, call.account->rowId, currency, -*price, entry);
    auto granted = GrantItem(ctx, *call.conn, *call.account, *item, now, entry, call.error);
    if (!granted) return Response::Failure(call.error); // nothing was charged: the transaction is dropped
    Json result;
    result["Items"] = Json::array({std::move(*granted)});
    const std::string answer = Dump(result);
    if (!idempotencyKey.empty())
        call.conn->Prepare("INSERT INTO purchase_requests (account_id, idempotency_key, result, created_at, request_digest) "
                           "VALUES (?, ?, ?, ?, ?)")
            .Bind(1, call.account->rowId)
            .Bind(2, idempotencyKey)
            .Bind(3, answer)
            .Bind(4, now)
            .BindBlob(5, digest)
            .Run();
    call.tx.Commit();
    return Response::Success(answer);
}

} // namespace

void AddVirtualPurchaseOperations(OperationTable& table) { table.emplace(protocol::op::PurchaseItem, PurchaseItem); }

} // namespace backend
