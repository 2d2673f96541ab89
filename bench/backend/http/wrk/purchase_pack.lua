-- A pack from the game's own catalog bought with coins (Gems for Coins: 2000 coins for 50 gems)
-- by one of the accounts the benchmark made, with a fresh idempotency key per purchase: the
-- catalog check, the charge and the bundle's grant, as a player's purchase runs.
local accounts = tonumber(os.getenv("ZEPHON_BENCH_ACCOUNTS") or "1000")
local counter = 0
local prefix = ""

function init(args)
  math.randomseed(os.time() + math.floor(os.clock() * 1e6) + math.random(1, 1e6))
  prefix = string.format("%08x%08x", math.random(0, 0x7fffffff), math.random(0, 0x7fffffff))
end

function request()
  counter = counter + 1
  local ticket = string.format("%064x", math.random(1, accounts))
  local body = '{"ItemId":"GEM_PACK_COINS","VirtualCurrency":"CN","Price":2000,"CatalogVersion":"Items","IdempotencyKey":"'
    .. prefix .. string.format("%016x", counter) .. '"}'
  return wrk.format("POST", "/v1/PurchaseItem",
    { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01", ["X-Session-Ticket"] = ticket }, body)
end

-- A phone's pause before its next call, from the file beside this one.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "think.lua")
