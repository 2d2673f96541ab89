-- A purchase by one of the accounts the benchmark made (tickets are known texts), with a fresh
-- idempotency key per purchase, as the game's client sends. What is bought, and for how many
-- coins, is ZEPHON_BENCH_ITEM and ZEPHON_BENCH_PRICE: a one-coin item of the benchmark's own
-- title, or a pack of the game's catalog (its bundle granted as a player's purchase is).
local accounts = tonumber(os.getenv("ZEPHON_BENCH_ACCOUNTS") or "1000")
local item = os.getenv("ZEPHON_BENCH_ITEM") or "PEBBLE"
local price = tonumber(os.getenv("ZEPHON_BENCH_PRICE") or "1")
local counter = 0
local prefix = ""

function init(args)
  math.randomseed(os.time() + math.floor(os.clock() * 1e6) + math.random(1, 1e6))
  prefix = string.format("%08x%08x", math.random(0, 0x7fffffff), math.random(0, 0x7fffffff))
end

function request()
  counter = counter + 1
  local ticket = string.format("%064x", math.random(1, accounts))
  local body = string.format('{"ItemId":"%s","VirtualCurrency":"CN","Price":%d,"CatalogVersion":"Items","IdempotencyKey":"%s%016x"}',
    item, price, prefix, counter)
  return wrk.format("POST", "/v1/PurchaseItem",
    { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01", ["X-Session-Ticket"] = ticket }, body)
end

-- A phone's pause before its next call, from the file beside this one.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "think.lua")
