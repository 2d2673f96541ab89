// The player's inventory and wallet, and the title's catalog.
#include "Ledger.h"
#include "Operations.h"
#include "RequestReader.h"
#include "protocol/Operations.h"

namespace backend {
namespace {

// Items and balances are both read under the single read transaction opened here, once the request
// has parsed and the caller's account is known.
Response GetUserInventory(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    if (!request.ok()) return Response::Failure(request.error());
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Read);
    if (!call.account) return Response::Failure(call.error);

    Json result;
    // Created before the query, so a player without items gets an empty list rather than a missing
    // field.
    auto& inventory = result["Inventory"] = Json::array();
    {
        auto q = call.conn->Prepare("SELECT instance_id, item_id, catalog_version FROM item_instances "
                                    "WHERE account_id = ? ORDER BY seq");
        q.Bind(1, call.account->rowId);
        while (q.Step()) {
            Json item;
            const std::string itemId = q.Text("item_id");
            item["ItemInstanceId"] = q.Text("instance_id");
            item["ItemId"] = itemId;
            item["CatalogVersion"] = q.Text("catalog_version");
            // An owned item can be absent from the title's catalog. It is still listed, with an
            // empty display name.
            const CatalogItem* known = ctx.title.FindItem(itemId);
            item["DisplayName"] = known ? known->displayName : std::string();
            inventory.push_back(std::move(item));
        }
    }
    auto& wallet = result["VirtualCurrency"] = Json::object();
    // Goes by the title's currencies, not by what the wallet holds: each configured currency gets
    // an entry, and a balance in any other currency is not shown.
    for (const auto& currency : ctx.title.currencies)
        wallet[currency.code] = ledger::Balance(*call.conn, call.account->rowId, currency.code);
    call.tx.Commit();
    return Response::Success(Dump(result));
}

Response GetCatalogItems(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const std::string version = request.String("CatalogVersion", false);
    if (!request.ok()) return Response::Failure(request.error());
    if (auto refused = RefuseUnlessSignedIn(ctx, caller)) return *refused;
    // An empty version skips this test. Otherwise it must equal the title's one catalog version
    // exactly, so "2" is refused where the title has "1".
    if (!version.empty() && version != ctx.title.catalogVersion)
        return Response::Failure(Error(BackendErrorCode::InvalidRequest, "The request is not valid")
                                     .AddDetail("CatalogVersion", "names no catalog of this title"));

    // The same ready-made text goes to each caller; nothing in it depends on the account.
    return Response::Success(ctx.catalogResult);
}

} // namespace

// Works from the title data alone, with no account or database.
std::string CatalogResult(const TitleData& title)
{
    Json result;
    auto& catalog = result["Catalog"] = Json::array();
    for (const auto& item : title.items) {
        Json j;
        j["ItemId"] = item.itemId;
        j["CatalogVersion"] = title.catalogVersion;
        j["DisplayName"] = item.displayName;
        j["Tags"] = item.tags;
        auto& prices = j["VirtualCurrencyPrices"] = Json::object();
        for (const auto& [code, amount] : item.prices) prices[code] = amount;
        // Items that are no bundle have no "Bundle" field, while a bundle without currencies gets
        // an empty object, so a reader can tell the two apart.
        if (item.bundle) {
            auto& bundle = j["Bundle"] = Json::object();
            if (item.bundle->bundledCurrencies) {
                auto& granted = bundle["BundledVirtualCurrencies"] = Json::object();
                for (const auto& [code, amount] : *item.bundle->bundledCurrencies) granted[code] = amount;
            }
        }
        catalog.push_back(std::move(j));
    }
    return Dump(result);
}

void AddInventoryOperations(OperationTable& table)
{
    // emplace keeps an entry that is already there, so a name registered twice stays with its
    // first handler.
    table.emplace(protocol::op::GetUserInventory, GetUserInventory);
    table.emplace(protocol::op::GetCatalogItems, GetCatalogItems);
}

} // namespace backend
