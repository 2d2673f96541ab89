-- New-account sign-ins: every request a device id never seen before.
local counter = 0
local prefix = ""

function setup(thread)
  thread:set("thread_id", tostring(math.random(1, 1e9)))
end

function init(args)
  prefix = "wrk-" .. os.time() .. "-" .. thread_id .. "-"
end

function request()
  counter = counter + 1
  return wrk.format("POST", "/v1/LoginWithAndroidDeviceID",
    { ["Content-Type"] = "application/json", ["X-Title-Id"] = "ZA01" },
    '{"AndroidDeviceId":"' .. prefix .. counter .. '","CreateAccount":true}')
end
