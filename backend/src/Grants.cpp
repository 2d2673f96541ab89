// Item grants.
#include "Grants.h"

#include "Wording.h"

namespace backend {
namespace {

constexpr std::size_t kInstanceIdBytes = 8;
constexpr std::string_view kCharacterTag = "CHARACTER";

std::int64_t Balance(db::Connection& conn, const Account& account, std::string_view currency)
{
    auto q = conn.Prepare("SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
    q.Bind(1, account.rowId).Bind(2, currency);
    return q.Step() ? q.Int(0) : 0;
}

} // namespace

bool IsOwnedOnce(const CatalogItem& item) { return !item.tags.empty() && item.tags.front() == kCharacterTag; }

std::optional<ServiceError> RefuseIfOwned(const ServiceContext& ctx, db::Connection& conn, const Account& account,
                                          const CatalogItem& item)
{
    if (!IsOwnedOnce(item)) return std::nullopt;
    auto q = conn.Prepare("SELECT 1 FROM item_instances WHERE account_id = ? AND item_id = ?");
    q.Bind(1, account.rowId).Bind(2, item.itemId);
    if (!q.Step()) return std::nullopt;
    return Error(BackendErrorCode::ItemAlreadyOwned, "You already own " + ItemName(ctx.title, item.itemId) + ".");
}

std::optional<Json> GrantItem(const ServiceContext& ctx, db::Connection& conn, const Account& account,
                              const CatalogItem& item, std::int64_t now, ServiceError& refusal)
{
    if (auto owned = RefuseIfOwned(ctx, conn, account, item)) {
        refusal = std::move(*owned);
        return std::nullopt;
    }
    if (item.bundle && item.bundle->bundledCurrencies) {
        for (const auto& [code, amount] : *item.bundle->bundledCurrencies) {
            const std::int64_t balance = Balance(conn, account, code);
            if (balance + amount > kWalletCap) {
                refusal = Error(BackendErrorCode::WalletCapExceeded,
                                "Your wallet can't hold that many " + CurrencyWord(ctx.title, code) + ": you have "
                                    + std::to_string(balance) + ", " + ItemName(ctx.title, item.itemId) + " adds "
                                    + std::to_string(amount) + ", and a wallet holds at most "
                                    + std::to_string(kWalletCap) + ".");
                return std::nullopt;
            }
            conn.Prepare("INSERT INTO balances (account_id, currency, amount) VALUES (?, ?, ?) "
                         "ON CONFLICT (account_id, currency) DO UPDATE SET amount = balances.amount + excluded.amount")
                .Bind(1, account.rowId)
                .Bind(2, code)
                .Bind(3, static_cast<std::int64_t>(amount))
                .Run();
        }
    }
    const std::string instanceId = RandomHex(kInstanceIdBytes);
    conn.Prepare("INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) "
                 "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, instanceId)
        .Bind(2, account.rowId)
        .Bind(3, item.itemId)
        .Bind(4, ctx.title.catalogVersion)
        .Bind(5, now)
        .Run();
    Json granted;
    granted["ItemId"] = item.itemId;
    granted["ItemInstanceId"] = instanceId;
    granted["DisplayName"] = item.displayName;
    return granted;
}

} // namespace backend
