// Purchases paid in virtual currency: the price is checked against the catalog and taken from
// the wallet in the same write transaction that grants the item, so a refused grant charges nothing.
#include <limits>

#include "Grants.h"
#include "Operations.h"
#include "RequestReader.h"

namespace backend {
namespace {

Response PurchaseItem(ServiceContext& ctx, std::string_view requestJson, std::string_view ticket)
{
    RequestReader request(requestJson);
    const std::string itemId = request.String("ItemId", true);
    const std::string currency = request.String("VirtualCurrency", true);
    const auto price = request.Int("Price", std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max(), true);
    std::string version = request.String("CatalogVersion", false);
    if (!request.ok()) return Response::Failure(request.error());
    if (version.empty()) version = ctx.title.catalogVersion;

    auto conn = ctx.pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    ServiceError error;
    auto account = Authenticate(ctx, *conn, ticket, error);
    if (!account) return Response::Failure(error);

    const CatalogItem* item = version == ctx.title.catalogVersion ? ctx.title.FindItem(itemId) : nullptr;
    if (!item)
        return Response::Failure(
            Error(BackendErrorCode::ItemNotFound, "Item " + itemId + " is not in catalog version " + version));
    if (!ctx.title.FindCurrency(currency))
        return Response::Failure(
            Error(BackendErrorCode::WrongVirtualCurrency, currency + " is not a virtual currency of this game"));
    const auto catalogPrice = item->PriceIn(currency);
    if (!catalogPrice)
        return Response::Failure(
            Error(BackendErrorCode::WrongVirtualCurrency, "Item " + itemId + " is not sold for " + currency));
    if (*price != static_cast<std::int64_t>(*catalogPrice))
        return Response::Failure(Error(BackendErrorCode::WrongPrice,
                                       "Item " + itemId + " costs " + std::to_string(*catalogPrice) + " "
                                           + currency + ", not " + std::to_string(*price)));

    if (auto owned = RefuseIfOwned(ctx, *conn, *account, *item)) return Response::Failure(std::move(*owned));

    std::int64_t balance = 0;
    {
        auto q = conn->Prepare("SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
        q.Bind(1, account->rowId).Bind(2, currency);
        if (q.Step()) balance = q.Int(0);
    }
    if (balance < *price)
        return Response::Failure(Error(BackendErrorCode::InsufficientFunds,
                                       "The balance of " + currency + " is " + std::to_string(balance)
                                           + ", less than the price " + std::to_string(*price)));
    if (*price > 0) {
        auto q = conn->Prepare("UPDATE balances SET amount = amount - ? WHERE account_id = ? AND currency = ?");
        q.Bind(1, *price).Bind(2, account->rowId).Bind(3, currency).Run();
    }
    auto granted = GrantItem(ctx, *conn, *account, *item, ctx.Now(), error);
    if (!granted) return Response::Failure(error); // nothing was charged: the transaction is dropped
    Json result;
    result["Items"] = Json::array({std::move(*granted)});
    tx.Commit();
    return Response::Success(Dump(result));
}

} // namespace

void AddVirtualPurchaseOperations(OperationTable& table) { table["PurchaseItem"] = PurchaseItem; }

} // namespace backend
