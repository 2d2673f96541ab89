/*
 * Checks on a bare object, without the full menu, that Open clears the active flag of the view's
 * own object and Close sets it.
 */
#include "game/views/menu/SettingsView.h"

#include <gtest/gtest.h>

#include "fixtures/MenuPanels.h"

namespace {

TEST(SettingsView, OpenHidesThePanelAndCloseShowsIt)
{
    menu_test::MenuPanels world;
    auto& settings = world.engine.CreateObject("Settings").AddComponent<game::SettingsView>();

    settings.Open();
    EXPECT_FALSE(settings.gameObject().activeSelf());
    settings.Close();
    EXPECT_TRUE(settings.gameObject().activeSelf());
}

} // namespace
