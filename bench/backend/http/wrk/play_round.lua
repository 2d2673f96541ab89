-- Rewarded match rounds against the bot, each match played to its end one round at a time, as
-- the game sends them. The benchmark made the accounts beforehand, each with one open match
-- whose id is its row id in hex (tickets are known texts too); this run's accounts are
-- ZEPHON_BENCH_FIRST_ACCOUNT on, ZEPHON_BENCH_ACCOUNTS of them, dealt out among the threads.
-- Each thread keeps a queue of matches waiting for their next round, so no match ever has two
-- rounds on their way; a match that ends gives its place to the next fresh account.
local first = tonumber(os.getenv("ZEPHON_BENCH_FIRST_ACCOUNT") or "1")
local accounts = tonumber(os.getenv("ZEPHON_BENCH_ACCOUNTS") or "1000")
-- How many matches a thread keeps going at once: more than its connections can ask for.
local open = tonumber(os.getenv("ZEPHON_BENCH_OPEN_MATCHES") or "2000")
local threads = {}

function setup(thread)
  thread:set("index", #threads)
  table.insert(threads, thread)
end

local waiting = {} -- accounts whose match waits for a round, first in first out
local head, tail = 1, 0
local nextRound = {} -- by account
local fresh = 0 -- this thread's accounts handed out so far
spent = 0 -- requests sent when the thread had no match left to play

local function enqueue(account)
  tail = tail + 1
  waiting[tail] = account
end

local function startNext()
  -- The thread's accounts are every `count`-th one from its own offset.
  local account = first + index + fresh * count
  fresh = fresh + 1
  if account >= first + accounts then return end
  nextRound[account] = 1
  enqueue(account)
end

function init(args)
  count = tonumber(os.getenv("ZEPHON_BENCH_THREADS") or "1")
  for _ = 1, open do startNext() end
end

function request()
  if head > tail then
    -- Every match this thread may play is on its way or over: ask for a fresh one's round.
    startNext()
    if head > tail then
      spent = spent + 1
      return wrk.format("GET", "/healthz")
    end
  end
  local account = waiting[head]
  waiting[head] = nil
  head = head + 1
  local body = string.format('{"MatchId":"%032x","Round":%d,"Move":"MELEE"}', account, nextRound[account])
  return wrk.format("POST", "/v1/PlayRound",
    { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01",
      ["X-Session-Ticket"] = string.format("%064x", account) }, body)
end

function response(status, headers, body)
  local id = string.match(body, '"MatchId":"(%x+)"')
  if not id then
    -- A refusal names no match: that match is left, and a fresh one takes its place.
    startNext()
    return
  end
  local account = tonumber(id, 16)
  if string.find(body, '"MatchOver":true', 1, true) then
    nextRound[account] = nil
    startNext()
  else
    nextRound[account] = nextRound[account] + 1
    enqueue(account)
  end
end

-- Too few accounts for the run: say so, so that its rate is not taken for rounds played.
function done(summary, latency, requests)
  local total = 0
  for _, thread in ipairs(threads) do total = total + thread:get("spent") end
  if total > 0 then io.write(string.format("Out of matches: %d requests\n", total)) end
end

-- A phone's pause before its next call, from the file beside this one.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "think.lua")
