/*
 * Checks how the header copies wallet balances into its coin and gem labels: on opening, on a
 * wallet update, and on a direct call. It hears updates from its first frame on, not from the
 * moment it is added. The user manager and its event are shared, so the tests set the balances
 * they expect.
 */
#include "game/views/menu/TopInfoMenuUI.h"

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "fixtures/MenuPanels.h"
#include "game/managers/UserManager.h"

namespace {

using menu_test::MenuPanels;

struct Header {
    game::TopInfoMenuUI* ui = nullptr;
    engine::ui::Label* coins = nullptr;
    engine::ui::Label* gems = nullptr;

    // Wires the labels but runs no frame, so each test decides whether the header has started.
    explicit Header(MenuPanels& world)
    {
        auto& root = world.engine.CreateObject("TopInfoMenu");
        coins = &world.engine.CreateObject("CoinText", &root).AddComponent<engine::ui::Label>();
        gems = &world.engine.CreateObject("GemText", &root).AddComponent<engine::ui::Label>();
        ui = &root.AddComponent<game::TopInfoMenuUI>();
        ui->coinText = coins;
        ui->gemText = gems;
    }
};

// The update reaches no listener here, so the balances can come just from Open reading the wallet
// itself.
TEST(TopInfoMenuUI, OpeningShowsTheWalletAsItStandsNow)
{
    MenuPanels world;
    game::UserManager& user = game::UserManager::Get();
    Header header(world);
    header.ui->Close();
    user.PlayerSetupWallet({{"CN", 150}, {"GM", 0}}); // missed: the header never started

    header.ui->Open();

    EXPECT_TRUE(header.ui->gameObject().activeSelf());
    EXPECT_EQ(header.coins->text, "150");
    EXPECT_EQ(header.gems->text, "0");
}

// Closing doesn't end the subscription. The codes arrive with "GM" first, so a label must be
// matched by code and not by position.
TEST(TopInfoMenuUI, WalletUpdatesRewriteBothBalancesAlsoWhileHidden)
{
    MenuPanels world;
    game::UserManager& user = game::UserManager::Get();
    Header header(world);
    world.Frame(); // the header starts and listens
    header.ui->Close();

    user.PlayerSetupWallet({{"GM", 30}, {"CN", 120}});

    EXPECT_EQ(header.coins->text, "120");
    EXPECT_EQ(header.gems->text, "30");
}

// An absent code gives "0", not an empty or old text. Negative amounts keep their sign, and large
// ones, up to the 32-bit maximum, get no separators.
TEST(TopInfoMenuUI, ShowsPlainIntegersAndZeroForACodeTheWalletLacks)
{
    MenuPanels world;
    Header header(world);

    header.ui->RefreshCurrencyUI({{"GM", -25}});
    EXPECT_EQ(header.coins->text, "0");
    EXPECT_EQ(header.gems->text, "-25");

    header.ui->RefreshCurrencyUI({{"CN", 1234567}, {"GM", 2147483647}});
    EXPECT_EQ(header.coins->text, "1234567");
    EXPECT_EQ(header.gems->text, "2147483647");
}

TEST(TopInfoMenuUI, StopsListeningWhenDestroyed)
{
    MenuPanels world;
    Header header(world);
    world.Frame();
    // Taken as a baseline after the header has started, since the event is static and may have
    // other listeners.
    const std::size_t listening = game::UserManager::UpdatedWallet_Event.SubscriberCount();

    world.engine.Destroy(header.ui->gameObject());
    world.Frame();

    EXPECT_EQ(game::UserManager::UpdatedWallet_Event.SubscriberCount(), listening - 1);
    game::UserManager::Get().PlayerSetupWallet({{"CN", 1}}); // must not reach the destroyed header
}

} // namespace
