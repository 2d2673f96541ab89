// Paths joined from names at compile time find the objects named by them.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPath.h"

namespace {
// These names sit at namespace scope because they serve as template arguments below, where an
// ordinary local variable could not.
constexpr char CANVAS[] = "Canvas";
constexpr char PANEL[] = "Panel";
constexpr std::string_view BUTTON = "Button";
constexpr std::string_view PANEL_PATH = engine::OBJECT_PATH<CANVAS, PANEL>;
} // namespace

TEST(ObjectPath, JoinsNamesAndPathsIntoThePathThatFindsTheObject)
{
    // PANEL_PATH is already "Canvas/Panel", so joining it with a name adds just one more
    // separator.
    constexpr std::string_view path = engine::OBJECT_PATH<PANEL_PATH, BUTTON>;
    static_assert(path == "Canvas/Panel/Button");
    static_assert(engine::OBJECT_PATH<CANVAS> == "Canvas");
    // A string_view promises no terminator; strlen gives the same 19 characters only if a null
    // byte directly follows the last one.
    EXPECT_EQ(std::strlen(path.data()), path.size()) << "usable where a C string is asked for";

    engine::Engine e({}, {});
    auto& canvas = engine::GameObject::Create(CANVAS);
    auto& panel = engine::GameObject::Create(PANEL, &canvas);
    auto& button = engine::GameObject::Create(std::string(BUTTON), &panel);
    EXPECT_EQ(e.Find(path), &button);
    EXPECT_EQ(e.Find(PANEL_PATH), &panel);
}
