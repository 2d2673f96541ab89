// Item grants.
#include "Grants.h"

namespace backend {

namespace {
constexpr std::size_t kInstanceIdBytes = 8;
} // namespace

Json GrantItem(ServiceContext& ctx, db::Connection& conn, const Account& account, const CatalogItem& item, std::int64_t now)
{
    const std::string instanceId = RandomHex(kInstanceIdBytes);
    conn.Prepare("INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) "
                 "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, instanceId)
        .Bind(2, account.rowId)
        .Bind(3, item.itemId)
        .Bind(4, ctx.title.catalogVersion)
        .Bind(5, now)
        .Run();
    if (item.bundle && item.bundle->bundledCurrencies) {
        for (const auto& [code, amount] : *item.bundle->bundledCurrencies)
            conn.Prepare("INSERT INTO balances (account_id, currency, amount) VALUES (?, ?, ?) "
                         "ON CONFLICT (account_id, currency) DO UPDATE SET amount = balances.amount + excluded.amount")
                .Bind(1, account.rowId)
                .Bind(2, code)
                .Bind(3, static_cast<std::int64_t>(amount))
                .Run();
    }
    Json granted;
    granted["ItemId"] = item.itemId;
    granted["ItemInstanceId"] = instanceId;
    granted["DisplayName"] = item.displayName;
    return granted;
}

} // namespace backend
