-- A phone's pause before its next call: random, ZEPHON_BENCH_THINK_MS on average (0: none).
-- Every operation's script loads this file from beside itself, so all of them pause alike.
local think = tonumber(os.getenv("ZEPHON_BENCH_THINK_MS") or "0")

function delay()
  if think <= 0 then return 0 end
  return math.floor(-math.log(1 - math.random()) * think)
end
