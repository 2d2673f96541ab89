// What the host tells the game: platform, device id and settings, with environment overrides.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/platform/HostSettings.h"

using namespace engine;

TEST(HostSettings, PlatformNamesReadBothWays)
{
    for (RuntimePlatform p : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Other})
        EXPECT_EQ(ParseRuntimePlatform(RuntimePlatformName(p)), p);
    EXPECT_EQ(RuntimePlatformName(RuntimePlatform::IPhonePlayer), "ios");
    // An unknown name gives no value rather than Other, so the caller can tell a misspelt platform
    // from one deliberately set to Other.
    EXPECT_EQ(ParseRuntimePlatform("windows"), std::nullopt);
}

TEST(HostSettings, TheGameReadsPlatformDeviceAndSettingsOfItsHost)
{
    HostSettings s;
    s.platform = RuntimePlatform::Android;
    s.deviceUniqueIdentifier = "device-1";
    s.values["backend.url"] = "http://localhost:8080";
    // The settings must be complete before this line, as the engine is given them at construction.
    // The static calls below then read them through the current engine.
    Engine e(s, {});
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "device-1");
    EXPECT_EQ(Application::Setting("backend.url"), "http://localhost:8080");
    // The second argument is returned only because the key has no value; no error is raised.
    EXPECT_EQ(Application::Setting("missing", "fallback"), "fallback");
}

TEST(HostSettings, AnEnvironmentVariableOverridesTheSetting)
{
    HostSettings s;
    s.values["backend.url"] = "http://localhost:8080";
    ::setenv("ZEPHON_BACKEND_URL", "http://example.test", 1);
    // The variable's name comes from the key: upper case, the dot turned into an underscore, and a
    // prefix in front.
    EXPECT_EQ(s.Get("backend.url"), "http://example.test");
    ::unsetenv("ZEPHON_BACKEND_URL");
    // The environment is looked up on each Get, so the stored value shows again once the variable
    // is removed. An EXPECT above, unlike an ASSERT, lets a failing test still reach that removal,
    // which matters because the whole process shares the environment.
    EXPECT_EQ(s.Get("backend.url"), "http://localhost:8080");
}
