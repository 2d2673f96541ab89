-- New-account sign-ins: every request a device id never seen before, random like a phone's.
local counter = 0

function init(args)
  math.randomseed(os.time() + math.floor(os.clock() * 1e6) + math.random(1, 1e6))
end

function request()
  counter = counter + 1
  local device = string.format("%08x%08x%x", math.random(0, 0x7fffffff), math.random(0, 0x7fffffff), counter)
  return wrk.format("POST", "/v1/LoginWithAndroidDeviceID",
    { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01" },
    '{"AndroidDeviceId":"' .. device .. '","CreateAccount":true}')
end

-- A phone's pause before its next call, from the file beside this one.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "think.lua")
