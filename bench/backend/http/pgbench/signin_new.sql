-- A new-account sign-in's transaction, statement for statement as the service runs it.
\set n random(1, 9000000000000000000)
BEGIN ISOLATION LEVEL SERIALIZABLE;
SELECT a.id, a.entity_id FROM device_logins d JOIN accounts a ON a.id = d.account_id WHERE d.kind = 'android' AND d.device_id = 'pgbench-' || :n;
\set account random(1, 9000000000000000000)
INSERT INTO accounts (id, entity_id, created_at) VALUES (:account, substr(md5(random()::text), 1, 16), 0);
INSERT INTO device_logins (kind, device_id, account_id) VALUES ('android', 'pgbench-' || :n, :account);
INSERT INTO balances (account_id, currency, amount) VALUES (:account, 'CN', 1000);
INSERT INTO balances (account_id, currency, amount) VALUES (:account, 'GM', 500);
DELETE FROM sessions WHERE account_id = :account AND (created_at <= 0 OR ticket_hash NOT IN (SELECT ticket_hash FROM sessions WHERE account_id = :account ORDER BY created_at DESC LIMIT 5));
INSERT INTO sessions (ticket_hash, account_id, created_at) VALUES (sha256(('pgbench-' || :n)::bytea), :account, 0);
COMMIT;
