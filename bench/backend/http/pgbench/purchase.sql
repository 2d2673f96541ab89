-- A one-coin purchase's transaction, statement for statement as the service runs it.
\set account random(1, :accounts)
BEGIN ISOLATION LEVEL SERIALIZABLE;
SELECT a.id, a.entity_id, s.created_at FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.ticket_hash = sha256(convert_to(lpad(to_hex(:account::bigint), 64, '0'), 'UTF8'));
SELECT amount FROM balances WHERE account_id = :account AND currency = 'CN';
UPDATE balances SET amount = amount - 1 WHERE account_id = :account AND currency = 'CN';
INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) VALUES (substr(md5(random()::text), 1, 16), :account, 'PEBBLE', 'Items', 0);
COMMIT;
