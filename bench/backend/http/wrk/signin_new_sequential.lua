-- New-account sign-ins whose device ids count up, as one client choosing its ids would send
-- them: each id sits beside the one before it in the device index.
local counter = 0
local prefix

function init(args)
  math.randomseed(os.time() + math.floor(os.clock() * 1e6) + math.random(1, 1e6))
  -- One run of ids per connection's thread, so threads do not send the same ids.
  prefix = string.format("seq-%08x-", math.random(0, 0x7fffffff))
end

function request()
  counter = counter + 1
  local device = string.format("%s%012d", prefix, counter)
  return wrk.format("POST", "/v1/LoginWithAndroidDeviceID",
    { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01" },
    '{"AndroidDeviceId":"' .. device .. '","CreateAccount":true}')
end

-- A phone's pause before its next call, from the file beside this one.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "think.lua")
