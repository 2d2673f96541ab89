-- A one-coin purchase by one of the accounts the benchmark made (tickets are known texts).
local accounts = tonumber(os.getenv("ZEPHON_BENCH_ACCOUNTS") or "1000")
local body = '{"ItemId":"PEBBLE","VirtualCurrency":"CN","Price":1,"CatalogVersion":"Items"}'

function init(args)
  math.randomseed(os.time() + math.floor(os.clock() * 1e6))
end

function request()
  local ticket = string.format("%064x", math.random(1, accounts))
  return wrk.format("POST", "/v1/PurchaseItem",
    { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01", ["X-Session-Ticket"] = ticket }, body)
end
