-- A new-account sign-in with device ids that count up (one sequence for all clients, so each id
-- sits beside the last), statement for statement and round trip for round trip as the service
-- runs it: the device look-up on its own, then BEGIN, the account, its device link (whose key
-- refuses a device already taken, ending the transaction) and the rest with the commit. The next id
-- is drawn once, in a subquery, so the look-up is one index probe: nextval() written straight
-- into the condition would be drawn again for every row of the table it scans.
\set account random(1, 9000000000000000000)
SELECT account_id FROM device_logins WHERE title_id = 'ZA01' AND kind = 'android' AND device_id = 'pgbench-seq-' || lpad((SELECT nextval('pgbench_devices'))::text, 19, '0');
\startpipeline
BEGIN ISOLATION LEVEL SERIALIZABLE;
INSERT INTO accounts (id, entity_id, created_at, title_id) VALUES (:account, md5(currval('pgbench_devices')::text), 0, 'ZA01');
INSERT INTO device_logins (title_id, kind, device_id, account_id) VALUES ('ZA01', 'android', 'pgbench-seq-' || lpad(currval('pgbench_devices')::text, 19, '0'), :account);
INSERT INTO balances (account_id, currency, amount) VALUES (:account, 'CN', 1000) ON CONFLICT (account_id, currency) DO UPDATE SET amount = balances.amount + excluded.amount;
INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, idempotency_key, at, store_purchase_id) VALUES (:account, 'currency', 'CN', 1000, (SELECT amount FROM balances WHERE account_id = :account AND currency = 'CN'), 'sign_up', '', NULL, 0, NULL);
INSERT INTO balances (account_id, currency, amount) VALUES (:account, 'GM', 500) ON CONFLICT (account_id, currency) DO UPDATE SET amount = balances.amount + excluded.amount;
INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, idempotency_key, at, store_purchase_id) VALUES (:account, 'currency', 'GM', 500, (SELECT amount FROM balances WHERE account_id = :account AND currency = 'GM'), 'sign_up', '', NULL, 0, NULL);
INSERT INTO sessions (ticket_hash, account_id, created_at) VALUES (sha256(('pgbench-seq-' || lpad(currval('pgbench_devices')::text, 19, '0'))::bytea), :account, 0);
COMMIT;
\endpipeline
