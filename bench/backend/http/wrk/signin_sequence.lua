-- The game's start: sign in, then the inventory and the catalog with the ticket it returned.
-- Requests go out before earlier answers arrive, so each uses the latest ticket the thread has.
local step = 0
local ticket = nil
local device = ""
local counter = 0

function setup(thread)
  thread:set("thread_id", tostring(math.random(1, 1e9)))
end

function init(args)
  device = "wrk-seq-" .. os.time() .. "-" .. thread_id .. "-"
end

local headers = { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01" }

function request()
  step = step + 1
  if ticket == nil or step % 3 == 1 then
    counter = counter + 1
    headers["X-Session-Ticket"] = nil
    -- A few hundred returning players per thread.
    return wrk.format("POST", "/v1/LoginWithAndroidDeviceID", headers,
      '{"AndroidDeviceId":"' .. device .. (counter % 500) .. '","CreateAccount":true}')
  end
  headers["X-Session-Ticket"] = ticket
  if step % 3 == 2 then
    return wrk.format("POST", "/v1/GetUserInventory", headers, "{}")
  end
  return wrk.format("POST", "/v1/GetCatalogItems", headers, "{}")
end

function response(status, headers, body)
  local found = string.match(body, '"SessionTicket":"(%x+)"')
  if found then ticket = found end
end

-- A phone's pause before its next call, from the file beside this one.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "think.lua")
