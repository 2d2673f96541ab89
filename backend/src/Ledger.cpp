// Ledger rows beside the balances and item instances they explain.
#include "Ledger.h"

namespace backend::ledger {
namespace {

constexpr std::string_view kCurrency = "currency";
constexpr std::string_view kItem = "item";
constexpr std::string_view kDebt = "debt";

void Write(db::Connection& conn, std::int64_t accountRowId, std::string_view kind, std::string_view code,
           std::int64_t amount, std::int64_t after, const Entry& entry)
{
    auto q = conn.Prepare("INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, "
                          "idempotency_key, at, store_purchase_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.Bind(1, accountRowId).Bind(2, kind).Bind(3, code).Bind(4, amount).Bind(5, after).Bind(6, entry.reason);
    q.Bind(7, entry.reference);
    if (entry.idempotencyKey.empty())
        q.BindNull(8);
    else
        q.Bind(8, entry.idempotencyKey);
    q.Bind(9, entry.at);
    if (entry.storePurchaseId == 0)
        q.BindNull(10);
    else
        q.Bind(10, entry.storePurchaseId);
    q.Run();
}

std::int64_t ItemCount(db::Connection& conn, std::int64_t accountRowId, std::string_view itemId)
{
    auto q = conn.Prepare("SELECT COUNT(*) FROM item_instances WHERE account_id = ? AND item_id = ?");
    q.Bind(1, accountRowId).Bind(2, itemId);
    return q.Step() ? q.Int(0) : 0;
}

} // namespace

std::int64_t ChangeBalance(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t delta,
                           const Entry& entry)
{
    std::int64_t after = 0;
    if (delta >= 0) {
        auto q = conn.Prepare("INSERT INTO balances (account_id, currency, amount) VALUES (?, ?, ?) "
                              "ON CONFLICT (account_id, currency) DO UPDATE SET amount = balances.amount + excluded.amount "
                              "RETURNING amount");
        q.Bind(1, accountRowId).Bind(2, currency).Bind(3, delta);
        if (q.Step()) after = q.Int(0);
    } else {
        // A taking is an update: the row it would insert is itself below zero, so an upsert
        // is refused before it could find the balance it would have changed.
        auto q = conn.Prepare("UPDATE balances SET amount = amount + ? WHERE account_id = ? AND currency = ? RETURNING amount");
        q.Bind(1, delta).Bind(2, accountRowId).Bind(3, currency);
        if (!q.Step())
            throw db::DatabaseError(db::DatabaseError::Cause::Constraint, "a balance of nothing cannot be taken from");
        after = q.Int(0);
    }
    Write(conn, accountRowId, kCurrency, currency, delta, after, entry);
    return after;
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
        if (q.Step()) after = q.Int(0);
    }
    Write(conn, accountRowId, kDebt, currency, delta, after, entry);
    return after;
}

std::int64_t Debt(db::Connection& conn, std::int64_t accountRowId, std::string_view currency)
{
    auto q = conn.Prepare("SELECT amount FROM debts WHERE account_id = ? AND currency = ?");
    q.Bind(1, accountRowId).Bind(2, currency);
    return q.Step() ? q.Int(0) : 0;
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
    Write(conn, accountRowId, kItem, itemId, 1, ItemCount(conn, accountRowId, itemId), withInstance);
}

bool RemoveItem(db::Connection& conn, std::int64_t accountRowId, std::string_view instanceId, const Entry& entry)
{
    std::string itemId;
    {
        auto q = conn.Prepare("SELECT item_id FROM item_instances WHERE account_id = ? AND instance_id = ?");
        q.Bind(1, accountRowId).Bind(2, instanceId);
        if (!q.Step()) return false;
        itemId = q.Text(0);
    }
    conn.Prepare("DELETE FROM item_instances WHERE account_id = ? AND instance_id = ?").Bind(1, accountRowId).Bind(2, instanceId).Run();
    Entry withInstance = entry;
    if (withInstance.reference.empty()) withInstance.reference = std::string(instanceId);
    Write(conn, accountRowId, kItem, itemId, -1, ItemCount(conn, accountRowId, itemId), withInstance);
    return true;
}

} // namespace backend::ledger
