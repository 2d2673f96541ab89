// Ledger rows beside the balances and item instances they explain.
#include "Ledger.h"

#include <algorithm>

namespace backend::ledger {
namespace {

constexpr std::string_view kCurrency = "currency";
constexpr std::string_view kItem = "item";
constexpr std::string_view kDebt = "debt";

// The fields every row takes from its entry, bound from index `first` on.
void BindEntry(db::Query& q, int first, const Entry& entry)
{
    q.Bind(first, entry.reason).Bind(first + 1, entry.reference);
    if (entry.idempotencyKey.empty())
        q.BindNull(first + 2);
    else
        q.Bind(first + 2, entry.idempotencyKey);
    q.Bind(first + 3, entry.at);
    if (entry.storePurchaseId == 0)
        q.BindNull(first + 4);
    else
        q.Bind(first + 4, entry.storePurchaseId);
}

// A ledger row's statement. balance_after is an SQL expression over parameters 5 on, so that a
// writer can let the statement work it out; the entry's fields follow its parameters.
std::string RowStatement(std::string_view balanceAfter)
{
    return "INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, "
           "idempotency_key, at, store_purchase_id) VALUES (?, ?, ?, ?, "
        + std::string(balanceAfter) + ", ?, ?, ?, ?, ?)";
}

// Writes one row of a statement from RowStatement: bindBalanceAfter(query, 5) binds what its
// balance_after needs and returns the next free parameter.
template <typename BindBalanceAfter>
void WriteRow(db::Connection& conn, const std::string& statement, std::int64_t accountRowId, std::string_view kind,
              std::string_view code, std::int64_t amount, const Entry& entry, BindBalanceAfter bindBalanceAfter)
{
    auto q = conn.Prepare(statement.c_str());
    q.Bind(1, accountRowId).Bind(2, kind).Bind(3, code).Bind(4, amount);
    BindEntry(q, bindBalanceAfter(q, 5), entry);
    q.Run();
}

void Write(db::Connection& conn, std::int64_t accountRowId, std::string_view kind, std::string_view code,
           std::int64_t amount, std::int64_t after, const Entry& entry)
{
    static const std::string statement = RowStatement("?");
    WriteRow(conn, statement, accountRowId, kind, code, amount, entry, [&](db::Query& q, int first) {
        q.Bind(first, after);
        return first + 1;
    });
}

// Rows whose balance_after the statement works out itself, so that writing one waits for no
// answer. A currency's is the balance just changed; one that is not there leaves NULL, which the
// column refuses. An item's is its last row's count plus this one: reading that one row (found by
// ledger_by_item), rather than counting the instances, keeps a serializable transaction from
// locking the whole instance table once an account holds more than a few dozen of an item.
void WriteCurrencyRow(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t delta,
                      const Entry& entry)
{
    static const std::string statement =
        RowStatement("(SELECT amount FROM balances WHERE account_id = ? AND currency = ?)");
    WriteRow(conn, statement, accountRowId, kCurrency, currency, delta, entry, [&](db::Query& q, int first) {
        q.Bind(first, accountRowId).Bind(first + 1, currency);
        return first + 2;
    });
}

void WriteItemRow(db::Connection& conn, std::int64_t accountRowId, std::string_view itemId, std::int64_t change,
                  const Entry& entry)
{
    static const std::string statement =
        RowStatement("COALESCE((SELECT balance_after FROM ledger WHERE account_id = ? AND kind = 'item' AND code = ? "
                     "ORDER BY id DESC LIMIT 1), 0) + ?");
    WriteRow(conn, statement, accountRowId, kItem, itemId, change, entry, [&](db::Query& q, int first) {
        q.Bind(first, accountRowId).Bind(first + 1, itemId).Bind(first + 2, change);
        return first + 3;
    });
}

} // namespace

bool AccountLocksAreRowLocks(const db::Connection& conn) { return conn.engine() == db::Engine::Postgresql; }

void LockAccounts(db::Connection& conn, std::vector<std::int64_t> accountRowIds)
{
    if (!AccountLocksAreRowLocks(conn)) return;
    std::sort(accountRowIds.begin(), accountRowIds.end());
    accountRowIds.erase(std::unique(accountRowIds.begin(), accountRowIds.end()), accountRowIds.end());
    // NO KEY UPDATE leaves the row to the foreign keys of rows that point at it (sessions,
    // ledger rows), which take KEY SHARE, so only money changes queue here.
    for (const std::int64_t id : accountRowIds) {
        static const std::string statement = "SELECT id FROM accounts WHERE id = ?" + std::string(kAccountLockClause);
        auto q = conn.Prepare(statement.c_str());
        q.Bind(1, id);
        q.Step();
    }
}

void AddToBalance(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t delta,
                  const Entry& entry)
{
    if (delta >= 0) {
        conn.Prepare("INSERT INTO balances (account_id, currency, amount) VALUES (?, ?, ?) "
                     "ON CONFLICT (account_id, currency) DO UPDATE SET amount = balances.amount + excluded.amount")
            .Bind(1, accountRowId)
            .Bind(2, currency)
            .Bind(3, delta)
            .Run();
    } else {
        // A taking is an update: the row it would insert is itself below zero, so an upsert
        // is refused before it could find the balance it would have changed. With no balance
        // to take from it changes nothing, and the ledger row below finds none.
        conn.Prepare("UPDATE balances SET amount = amount + ? WHERE account_id = ? AND currency = ?")
            .Bind(1, delta)
            .Bind(2, accountRowId)
            .Bind(3, currency)
            .Run();
    }
    WriteCurrencyRow(conn, accountRowId, currency, delta, entry);
}

std::int64_t ChangeBalance(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t delta,
                           const Entry& entry)
{
    AddToBalance(conn, accountRowId, currency, delta, entry);
    return Balance(conn, accountRowId, currency);
}

std::int64_t Balance(db::Connection& conn, std::int64_t accountRowId, std::string_view currency)
{
    auto q = conn.Prepare("SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
    q.Bind(1, accountRowId).Bind(2, currency);
    return q.Step() ? q.Int("amount") : 0;
}

std::int64_t ChangeDebt(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t delta,
                        const Entry& entry)
{
    std::int64_t after = 0;
    {
        auto q = conn.Prepare("INSERT INTO debts (account_id, currency, amount) VALUES (?, ?, ?) "
                              "ON CONFLICT (account_id, currency) DO UPDATE SET amount = debts.amount + ? RETURNING amount");
        // A payment's own row would start below zero; it only ever meets a debt that is there.
        q.Bind(1, accountRowId).Bind(2, currency).Bind(3, delta < 0 ? 0 : delta).Bind(4, delta);
        if (q.Step()) after = q.Int("amount");
    }
    Write(conn, accountRowId, kDebt, currency, delta, after, entry);
    return after;
}

std::int64_t PayDebtFromGrant(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t granted,
                              const Entry& grant)
{
    if (granted <= 0) return 0;
    const std::int64_t paid = std::min(Debt(conn, accountRowId, currency), granted);
    if (paid == 0) return 0;
    Entry payment = grant;
    payment.reason = reason::kDebtPayment;
    AddToBalance(conn, accountRowId, currency, -paid, payment);
    ChangeDebt(conn, accountRowId, currency, -paid, payment);
    return paid;
}

std::int64_t Debt(db::Connection& conn, std::int64_t accountRowId, std::string_view currency)
{
    auto q = conn.Prepare("SELECT amount FROM debts WHERE account_id = ? AND currency = ?");
    q.Bind(1, accountRowId).Bind(2, currency);
    return q.Step() ? q.Int("amount") : 0;
}

void AddItem(db::Connection& conn, std::int64_t accountRowId, std::string_view itemId, std::string_view instanceId,
             std::string_view catalogVersion, const Entry& entry)
{
    conn.Prepare("INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) "
                 "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, instanceId)
        .Bind(2, accountRowId)
        .Bind(3, itemId)
        .Bind(4, catalogVersion)
        .Bind(5, entry.at)
        .Run();
    Entry withInstance = entry;
    if (withInstance.reference.empty()) withInstance.reference = std::string(instanceId);
    WriteItemRow(conn, accountRowId, itemId, 1, withInstance);
}

bool RemoveItem(db::Connection& conn, std::int64_t accountRowId, std::string_view instanceId, const Entry& entry)
{
    std::string itemId;
    {
        auto q = conn.Prepare("SELECT item_id FROM item_instances WHERE account_id = ? AND instance_id = ?");
        q.Bind(1, accountRowId).Bind(2, instanceId);
        if (!q.Step()) return false;
        itemId = q.Text("item_id");
    }
    conn.Prepare("DELETE FROM item_instances WHERE account_id = ? AND instance_id = ?").Bind(1, accountRowId).Bind(2, instanceId).Run();
    Entry withInstance = entry;
    if (withInstance.reference.empty()) withInstance.reference = std::string(instanceId);
    WriteItemRow(conn, accountRowId, itemId, -1, withInstance);
    return true;
}

} // namespace backend::ledger
