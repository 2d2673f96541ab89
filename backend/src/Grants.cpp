// Item grants.
#include "Grants.h"

#include <algorithm>

#include "Ledger.h"
#include "Wording.h"

namespace backend {
namespace {

// Decides whether an account may receive a catalog item and records the grant through the ledger
// functions. GrantItem checks ownership and then the wallet cap before its first write, so its
// refusals leave nothing half granted. Nothing here begins or commits a transaction: the caller's
// must span both checks and writes.
constexpr std::size_t kInstanceIdBytes = 8;
constexpr std::string_view kCharacterTag = "CHARACTER";

} // namespace

// Only the first tag counts: an item tagged "CHARACTER" in second place can be owned repeatedly.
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

void GrantCurrency(db::Connection& conn, const Account& account, std::string_view currency, std::int64_t amount,
                   const ledger::Entry& entry)
{
    // The credit comes first so that the payment has a balance to take from. Granting 100 against
    // a debt of 30 adds 100, then takes 30, leaving 70 more and no debt; against a debt of 150 all
    // 100 go and 50 stay owed.
    ledger::AddToBalance(conn, account.rowId, currency, amount, entry);
    // What a refund could not take back is paid off first from the next grant.
    ledger::PayDebtFromGrant(conn, account.rowId, currency, amount, entry);
}

std::optional<Json> GrantItem(const ServiceContext& ctx, db::Connection& conn, const Account& account,
                              const CatalogItem& item, std::int64_t now, const ledger::Entry& entry, ServiceError& refusal)
{
    if (auto owned = RefuseIfOwned(ctx, conn, account, item)) {
        refusal = std::move(*owned);
        return std::nullopt;
    }
    if (item.bundle && item.bundle->bundledCurrencies) {
        for (const auto& [code, amount] : *item.bundle->bundledCurrencies) {
            const std::int64_t balance = ledger::Balance(conn, account.rowId, code);
            // Tested against the balance before any debt is paid from the grant. At 2147483600, a
            // bundle adding 47 just fits and one adding 48 is refused.
            if (balance + amount > kWalletCap) {
                refusal = Error(BackendErrorCode::WalletCapExceeded,
                                "Your wallet can't hold that many " + CurrencyWord(ctx.title, code) + ": you have "
                                    + std::to_string(balance) + ", " + ItemName(ctx.title, item.itemId) + " adds "
                                    + std::to_string(amount) + ", and a wallet holds at most "
                                    + std::to_string(kWalletCap) + ".");
                return std::nullopt;
            }
        }
    }
    const std::string instanceId = RandomHex(kInstanceIdBytes);
    ledger::Entry row = entry;
    // The time comes from now, whatever entry.at held; the same row then serves the item and its
    // currencies, so they share one time and reference.
    row.at = now;
    // The row names the instance granted, after what caused it (a receipt, a request).
    row.reference = (entry.reference.empty() ? std::string() : entry.reference + " ") + item.itemId + "/" + instanceId;
    ledger::AddItem(conn, account.rowId, item.itemId, instanceId, ctx.title.catalogVersion, row);
    if (item.bundle && item.bundle->bundledCurrencies) {
        for (const auto& [code, amount] : *item.bundle->bundledCurrencies) {
            ledger::AddToBalance(conn, account.rowId, code, static_cast<std::int64_t>(amount), row);
            // What a refund could not take back is paid off first from the next grant.
            ledger::PayDebtFromGrant(conn, account.rowId, code, static_cast<std::int64_t>(amount), row);
        }
    }
    Json granted;
    granted["ItemId"] = item.itemId;
    granted["ItemInstanceId"] = instanceId;
    granted["DisplayName"] = item.displayName;
    return granted;
}

} // namespace backend
