-- A rewarded match round, statement for statement and round trip for round trip as the service
-- runs it: BEGIN with the ticket's look-up (which takes the account's lock), the match, then the
-- round with the match's new state and the commit. A round that ends the match reads the day's rewarded
-- wins, the balance and the debt, and pays the win through the ledger first. Each client plays
-- its own accounts' matches (made by the benchmark, one open match each, the row id in hex)
-- one after another to their end; :n counts this client's finished matches.
\set account :first + :client_id * :per + :n
\startpipeline
BEGIN ISOLATION LEVEL SERIALIZABLE;
SELECT a.id, a.entity_id, s.created_at FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.ticket_hash = sha256(convert_to(lpad(to_hex(:account::bigint), 64, '0'), 'UTF8')) AND a.title_id = 'ZA01' FOR NO KEY UPDATE OF a;
\endpipeline
SELECT id AS match_row, player_hp, opponent_hp, rounds_played FROM matches WHERE match_id = lpad(to_hex(:account::bigint), 32, '0') AND account_id = :account \gset
\set won random(0, 1)
\set player_hp :player_hp - 1 + :won
\set opponent_hp :opponent_hp - :won
\set round :rounds_played + 1
\if :player_hp > 0 and :opponent_hp > 0
\startpipeline
INSERT INTO match_rounds (match_row, round, player_move, opponent_move, player_won, player_hp, opponent_hp, decided_at) VALUES (:match_row, :round, 'MELEE', CASE WHEN :won = 1 THEN 'RANGED' ELSE 'SPECIAL' END, :won, :player_hp, :opponent_hp, 0);
UPDATE matches SET player_hp = :player_hp, opponent_hp = :opponent_hp, rounds_played = :round, round_deadline_at = 60000 WHERE id = :match_row;
COMMIT;
\endpipeline
\elif :won = 1
\startpipeline
INSERT INTO match_rounds (match_row, round, player_move, opponent_move, player_won, player_hp, opponent_hp, decided_at) VALUES (:match_row, :round, 'MELEE', 'RANGED', 1, :player_hp, :opponent_hp, 0);
SELECT COUNT(*) FROM matches WHERE account_id = :account AND state = 'won' AND daily_cap_reached = 0 AND ended_at >= 0 AND ended_at < 86400000;
\endpipeline
SELECT amount FROM balances WHERE account_id = :account AND currency = 'CN';
\startpipeline
INSERT INTO balances (account_id, currency, amount) VALUES (:account, 'CN', 50) ON CONFLICT (account_id, currency) DO UPDATE SET amount = balances.amount + excluded.amount;
INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, idempotency_key, at, store_purchase_id) VALUES (:account, 'currency', 'CN', 50, (SELECT amount FROM balances WHERE account_id = :account AND currency = 'CN'), 'match_reward', lpad(to_hex(:account::bigint), 32, '0'), NULL, 0, NULL);
SELECT amount FROM debts WHERE account_id = :account AND currency = 'CN';
\endpipeline
\startpipeline
UPDATE matches SET state = 'won', player_hp = :player_hp, opponent_hp = :opponent_hp, rounds_played = :round, ended_at = 0, reward_currency = 'CN', reward = 50, daily_cap_reached = 0 WHERE id = :match_row;
COMMIT;
\endpipeline
\set n :n + 1
\else
\startpipeline
INSERT INTO match_rounds (match_row, round, player_move, opponent_move, player_won, player_hp, opponent_hp, decided_at) VALUES (:match_row, :round, 'MELEE', 'SPECIAL', 0, :player_hp, :opponent_hp, 0);
UPDATE matches SET state = 'lost', player_hp = :player_hp, opponent_hp = :opponent_hp, rounds_played = :round, ended_at = 0, reward_currency = 'CN', reward = 0, daily_cap_reached = 0 WHERE id = :match_row;
COMMIT;
\endpipeline
\set n :n + 1
\endif
