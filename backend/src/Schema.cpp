// The tables of the service's database.
#include "Schema.h"

namespace backend {

// Defines the tables for accounts, their logins, sessions, balances, items and receipts, with
// accounts first because the others refer to it. IF NOT EXISTS leaves an existing table as it is,
// so a column changed here does not reach a database that already has that table. The keys and
// checks hold rules of their own: a balance stays within 0 to 2147483647, and one store
// transaction can be recorded once.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    entity_id TEXT NOT NULL UNIQUE,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS device_logins (
    kind TEXT NOT NULL,
    device_id TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    PRIMARY KEY (kind, device_id)
);
CREATE TABLE IF NOT EXISTS sessions (
    ticket_hash BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS balances (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    currency TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK (amount >= 0 AND amount <= 2147483647),
    PRIMARY KEY (account_id, currency)
);
CREATE TABLE IF NOT EXISTS item_instances (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    instance_id TEXT NOT NULL UNIQUE,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    item_id TEXT NOT NULL,
    catalog_version TEXT NOT NULL,
    granted_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS item_instances_by_account ON item_instances (account_id, seq);
CREATE TABLE IF NOT EXISTS store_receipts (
    store TEXT NOT NULL,
    transaction_id TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    product_id TEXT NOT NULL,
    granted_at INTEGER NOT NULL,
    UNIQUE (store, transaction_id)
);
)sql";

} // namespace backend
