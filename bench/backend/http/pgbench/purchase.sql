-- A one-coin purchase with the client's idempotency key, statement for statement and round trip
-- for round trip as the service runs it: BEGIN with the ticket's look-up (which takes the
-- account's lock), the key's, the balance, then the writes with the commit.
\set account random(1, :accounts)
\set key random(1, 9000000000000000000)
\startpipeline
BEGIN ISOLATION LEVEL SERIALIZABLE;
SELECT a.id, a.entity_id, s.created_at FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.ticket_hash = sha256(convert_to(lpad(to_hex(:account::bigint), 64, '0'), 'UTF8')) AND a.title_id = 'ZA01' FOR NO KEY UPDATE OF a;
\endpipeline
SELECT result, request_digest FROM purchase_requests WHERE account_id = :account AND idempotency_key = 'pgbench-' || :key;
SELECT amount FROM balances WHERE account_id = :account AND currency = 'CN';
\startpipeline
UPDATE balances SET amount = amount + -1 WHERE account_id = :account AND currency = 'CN';
INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, idempotency_key, at, store_purchase_id) VALUES (:account, 'currency', 'CN', -1, (SELECT amount FROM balances WHERE account_id = :account AND currency = 'CN'), 'virtual_purchase', 'PEBBLE', 'pgbench-' || :key, 0, NULL);
INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) VALUES (md5(:key::text || :account), :account, 'PEBBLE', 'Items', 0);
INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, idempotency_key, at, store_purchase_id) VALUES (:account, 'item', 'PEBBLE', 1, COALESCE((SELECT balance_after FROM ledger WHERE account_id = :account AND kind = 'item' AND code = 'PEBBLE' ORDER BY id DESC LIMIT 1), 0) + 1, 'virtual_purchase', 'PEBBLE PEBBLE/' || md5(:key::text || :account), 'pgbench-' || :key, 0, NULL);
INSERT INTO purchase_requests (account_id, idempotency_key, result, created_at, request_digest) VALUES (:account, 'pgbench-' || :key, '{"Items":[{"ItemId":"PEBBLE","ItemInstanceId":"0123456789abcdef","DisplayName":"Pebble"}]}', 0, sha256(('pgbench-' || :key)::bytea));
COMMIT;
\endpipeline
