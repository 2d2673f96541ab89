-- A one-coin purchase by one of the accounts the benchmark made (tickets are known texts), with a
-- fresh idempotency key per purchase, as the game's client sends.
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
  local body = '{"ItemId":"PEBBLE","VirtualCurrency":"CN","Price":1,"CatalogVersion":"Items","IdempotencyKey":"'
    .. prefix .. string.format("%016x", counter) .. '"}'
  return wrk.format("POST", "/v1/PurchaseItem",
    { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01", ["X-Session-Ticket"] = ticket }, body)
end

-- A phone's pause before its next call, from the file beside this one.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "think.lua")
