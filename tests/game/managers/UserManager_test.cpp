/*
 * Drives the user manager directly and checks the player state it holds: sign-in ids, wallet,
 * owned items, catalog, and the chosen character with its bot opponent. Most tests share a fixture
 * that builds an engine without booting it and subscribes a Listener to the manager's four event
 * channels. A test calls a setter, then compares the public fields with what the Listener
 * received. The startup test makes and boots its own engine instead, because the order in which
 * the managers start is what it checks.
 */
#include "game/managers/UserManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/managers/ManagerStartup.h"

using namespace game;
using game::CommonData::CombatType;
using game::CommonData::ItemType;
using Wallet = OrderedMap<std::string, std::int32_t>;
using Items = std::vector<std::string>;
using CatalogItemData = UserManager::CatalogItemData;

namespace {

// Records what each of the manager's channels delivered.
struct Listener {
    // Pointers show which wallet was announced; the copies beside them keep its amounts at that
    // moment, since later merges change the wallet behind the pointer.
    std::vector<Wallet*> wallets;
    std::vector<Wallet> walletValues;
    std::vector<std::shared_ptr<Items>> itemLists;
    int combatChar = 0;
    int photoChar = 0;

    void UserManager_UpdatedWallet_Event(const Payload* obj)
    {
        wallets.push_back(PayloadAt<Wallet*>(obj, 0));
        walletValues.push_back(*wallets.back());
    }
    void UserManager_UpdatedItems_Event(const Payload* obj) { itemLists.push_back(PayloadAt<std::shared_ptr<Items>>(obj, 0)); }
    void UserManager_SetupCombatChar_Event(const Payload* obj)
    {
        // This channel and the photo one carry no payload, so a handler gets null and must not
        // read from it.
        EXPECT_EQ(obj, nullptr);
        ++combatChar;
    }
    void UserManager_SetupPhotoChar_Event(const Payload* obj)
    {
        EXPECT_EQ(obj, nullptr);
        ++photoChar;
    }
};

class UserManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.log().AddSink(log);
        // The channels are static and so outlive this fixture, while the listener belongs to a
        // single test.
        UserManager::UpdatedWallet_Event.Subscribe<&Listener::UserManager_UpdatedWallet_Event>(&listener);
        UserManager::UpdatedItems_Event.Subscribe<&Listener::UserManager_UpdatedItems_Event>(&listener);
        UserManager::SetupCombatChar_Event.Subscribe<&Listener::UserManager_SetupCombatChar_Event>(&listener);
        UserManager::SetupPhotoChar_Event.Subscribe<&Listener::UserManager_SetupPhotoChar_Event>(&listener);
    }
    void TearDown() override
    {
        // Each subscription made in SetUp is undone here; one left behind would have a static
        // channel call a destroyed listener in a later test.
        UserManager::UpdatedWallet_Event.Unsubscribe<&Listener::UserManager_UpdatedWallet_Event>(&listener);
        UserManager::UpdatedItems_Event.Unsubscribe<&Listener::UserManager_UpdatedItems_Event>(&listener);
        UserManager::SetupCombatChar_Event.Unsubscribe<&Listener::UserManager_SetupCombatChar_Event>(&listener);
        UserManager::SetupPhotoChar_Event.Unsubscribe<&Listener::UserManager_SetupPhotoChar_Event>(&listener);
    }

    std::shared_ptr<CatalogItemData> Item(const std::string& id, ItemType type, const std::string& name = "")
    {
        // For tests that care only about id, type and name: the price is a fixed 100 CN and
        // there's no currency grant.
        return user.CreateCatalogItem(id, name, type, {{"CN", 100}}, std::nullopt);
    }

    engine::MemoryLogSink log;
    // The members' order counts: the log sink is built before the engine and outlives it, and the
    // engine exists before Get is called for the reference below.
    engine::Engine engine{{}, {}};
    UserManager& user = UserManager::Get();
    Listener listener;
};

} // namespace

TEST(UserManager, StartsSignedOutWithEmptyStateAndLogsItsName)
{
    engine::MemoryLogSink log;
    engine::Engine engine({}, {});
    engine.log().AddSink(log);
    RegisterManagerStartupHooks(engine);
    engine.Boot();
    UserManager& manager = UserManager::Get();
    EXPECT_EQ(manager.gameObject().name(), "UserManager");
    // The whole log is compared, so each manager writes its name once, in this start order, and
    // nothing else is logged on default settings.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ContentManager", "UserManager", "UserWebManager", "IAPEconomyManager"}));
    EXPECT_FALSE(manager.IsPlayerLogged());
    EXPECT_TRUE(manager.playerWallet.empty());
    // The item list is held by pointer and must already exist, empty, before any items have been
    // set.
    EXPECT_TRUE(manager.playerItems->empty());
    EXPECT_TRUE(manager.listCatalogItems.empty());
}

TEST_F(UserManagerTest, SignedInOnlyWithANonEmptyEntityID)
{
    EXPECT_FALSE(user.IsPlayerLogged());
    // An entity type without an id doesn't count as signed in.
    user.BackendDataSetup("", "title_player_account");
    EXPECT_FALSE(user.IsPlayerLogged());
    user.BackendDataSetup("7F3A9C21D0E4", "title_player_account");
    EXPECT_TRUE(user.IsPlayerLogged());
    EXPECT_EQ(user.backendEntityID, "7F3A9C21D0E4");
    EXPECT_EQ(user.backendEntityType, "title_player_account");
}

TEST_F(UserManagerTest, WalletMergeOverwritesKnownCodesKeepsOthersAndAnnouncesTheWalletItself)
{
    user.PlayerSetupWallet({{"CN", 100}, {"GM", 5}});
    // Amounts are replaced, not added: GM goes from 5 to 7, not to 12, and CN stays at 100 because
    // it isn't mentioned.
    user.PlayerSetupWallet({{"GM", 7}});
    EXPECT_EQ(user.playerWallet, (Wallet{{"CN", 100}, {"GM", 7}}));
    ASSERT_EQ(listener.wallets.size(), 2u);
    // The payload points at the manager's own wallet, so a listener sees live data and has to copy
    // what it wants to keep.
    EXPECT_EQ(listener.wallets[1], &user.playerWallet);
    EXPECT_EQ(listener.walletValues[1], (Wallet{{"CN", 100}, {"GM", 7}}));

    // A new code joins at the end; known codes keep their place whatever the given order.
    user.PlayerSetupWallet({{"XP", 1}, {"CN", 40}});
    EXPECT_EQ(user.playerWallet, (Wallet{{"CN", 40}, {"GM", 7}, {"XP", 1}}));
}

TEST_F(UserManagerTest, MergingAnEmptyWalletChangesNothingButStillAnnouncesOnce)
{
    user.PlayerSetupWallet({{"CN", 100}, {"GM", 5}});
    // Drops the announcement of the first merge, so that only the empty one is counted.
    listener.wallets.clear();
    user.PlayerSetupWallet({});
    EXPECT_EQ(user.playerWallet, (Wallet{{"CN", 100}, {"GM", 5}}));
    // The event is raised even when no amount changed, so a listener can't take it as proof of a
    // change.
    EXPECT_EQ(listener.wallets.size(), 1u);
}

TEST_F(UserManagerTest, ItemsAreReplacedByANewListAndTheOldOneIsLeftEmpty)
{
    user.PlayerSetupItems({"ZEPHONAR", "SKARNOX"});
    // A second owner keeps the first list alive after the manager lets go of it, so its contents
    // can still be checked.
    const std::shared_ptr<Items> old = user.playerItems;

    // The repeated "A" shows that duplicates are kept.
    user.PlayerSetupItems({"A", "A", "B"});
    EXPECT_EQ(*user.playerItems, (Items{"A", "A", "B"}));
    EXPECT_NE(user.playerItems, old);
    // The old list is emptied as well as replaced, so code that still holds it sees no items
    // instead of outdated ones.
    EXPECT_TRUE(old->empty());
    ASSERT_EQ(listener.itemLists.size(), 2u);
    EXPECT_EQ(listener.itemLists[1], user.playerItems);
}

TEST_F(UserManagerTest, ItemsGivenFromTheCurrentListItselfAreKept)
{
    user.PlayerSetupItems({"ZEPHONAR", "GROMMEK"});
    // The argument is the very list that the call empties. Its contents have to be taken over
    // before that happens, or the new list would come out empty.
    user.PlayerSetupItems(*user.playerItems);
    EXPECT_EQ(*user.playerItems, (Items{"ZEPHONAR", "GROMMEK"}));
}

TEST_F(UserManagerTest, CatalogItemIsANewRecordAtOrderZeroWithItsMapsInOrder)
{
    const OrderedMap<std::string, std::uint32_t> grants{{"CN", 5000}, {"GM", 200}};
    const auto bundle
        = user.CreateCatalogItem("BUNDLE_STARTER", "Starter Bundle", ItemType::BUNDLE, {{"RM", 499}, {"GM", 50}}, grants);
    EXPECT_EQ(bundle->order, 0);
    EXPECT_EQ(bundle->itemID, "BUNDLE_STARTER");
    EXPECT_EQ(bundle->itemName, "Starter Bundle");
    EXPECT_EQ(bundle->itemType, ItemType::BUNDLE);
    // RM comes first because it was given first; sorting by code would put GM ahead of it.
    EXPECT_EQ(bundle->itemPrice.front(), (std::pair<std::string, std::uint32_t>{"RM", 499}));
    ASSERT_TRUE(bundle->amountCurrency.has_value());
    EXPECT_EQ(bundle->amountCurrency->front(), (std::pair<std::string, std::uint32_t>{"CN", 5000}));
    // Without a grant the optional stays unset, which differs from holding an empty map.
    EXPECT_FALSE(Item("GROMMEK", ItemType::CHARACTER)->amountCurrency.has_value());
    // Creating a record doesn't list it: items enter the catalog only when SetupCatalog is called.
    EXPECT_TRUE(user.listCatalogItems.empty());
}

TEST_F(UserManagerTest, CatalogIsGroupedByTypeInTheGivenOrder)
{
    const auto coinS = Item("COIN_PACK_S", ItemType::COIN);
    const auto grommek = Item("GROMMEK", ItemType::CHARACTER);
    const auto coinM = Item("COIN_PACK_M", ItemType::COIN);
    user.SetupCatalog({Item("GEM_PACK_S", ItemType::GEM)});
    user.SetupCatalog({coinS, grommek, coinM});

    ASSERT_EQ(user.listCatalogItems.size(), 2u);
    // COIN leads because the first item given is a coin.
    EXPECT_EQ(user.listCatalogItems.begin()->first, ItemType::COIN);
    // Both coins share one group in their given order although GROMMEK stands between them.
    // Comparing shared pointers shows that the records themselves are listed, not copies.
    EXPECT_EQ(user.listCatalogItems.at(ItemType::COIN), (std::vector<std::shared_ptr<CatalogItemData>>{coinS, coinM}));
    EXPECT_EQ(user.listCatalogItems.at(ItemType::CHARACTER), (std::vector<std::shared_ptr<CatalogItemData>>{grommek}));
    EXPECT_FALSE(user.listCatalogItems.contains(ItemType::BUNDLE));
    EXPECT_FALSE(user.listCatalogItems.contains(ItemType::GEM)); // the earlier catalog is gone
}

TEST_F(UserManagerTest, CatalogLookUpFindsTheFirstExactMatchOfItsType)
{
    // Two records with the same id and type; the look-up compares pointers below, which tells them
    // apart.
    const auto first = Item("VOLTARA", ItemType::CHARACTER, "first");
    const auto second = Item("VOLTARA", ItemType::CHARACTER, "second");
    user.SetupCatalog({Item("COIN_PACK_S", ItemType::COIN), first, second});

    EXPECT_EQ(user.GetCatalogItem(ItemType::GEM, "VOLTARA"), nullptr);       // no GEM list
    EXPECT_EQ(user.GetCatalogItem(ItemType::CHARACTER, "VOLTARA"), first);
    EXPECT_EQ(user.GetCatalogItem(ItemType::CHARACTER, "voltara"), nullptr); // case counts
    EXPECT_EQ(user.GetCatalogItem(ItemType::COIN, "VOLTARA"), nullptr);      // other type
}

TEST_F(UserManagerTest, ChoosingACharacterSetsTheOpponentAndAnnouncesCombatOrPhoto)
{
    struct Case {
        const char* charID;
        CombatType type;
        const char* opponent;
        int combatEvents;
        int photoEvents;
    };
    // Only the exact id ZEPHONAR meets GROMMEK; every other id in the table meets ZEPHONAR, even
    // its lowercase spelling. COMBAT and PHOTO each raise their own event, while INDOOR and
    // OUTDOOR store the choice and raise none.
    const Case cases[] = {
        {"ZEPHONAR", CombatType::COMBAT, "GROMMEK", 1, 0},
        {"GROMMEK", CombatType::PHOTO, "ZEPHONAR", 0, 1},
        {"VOLTARA", CombatType::COMBAT, "ZEPHONAR", 1, 0},
        {"zephonar", CombatType::COMBAT, "ZEPHONAR", 1, 0}, // exact comparison
        {"SKARNOX", CombatType::INDOOR, "ZEPHONAR", 0, 0},
        {"ZEPHONAR", CombatType::OUTDOOR, "GROMMEK", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charID) + " " + std::string(EnumName(c.type)));
        // One manager and one listener serve all the rows, so the counts start again for each.
        listener.combatChar = listener.photoChar = 0;
        user.SetupPlayerChar(c.charID, c.type);
        EXPECT_EQ(user.playerCharID, c.charID);
        EXPECT_EQ(user.opponentCharID, c.opponent);
        EXPECT_EQ(user.GetBotOpponent(), c.opponent);
        EXPECT_EQ(user.combatType, c.type);
        EXPECT_EQ(listener.combatChar, c.combatEvents);
        EXPECT_EQ(listener.photoChar, c.photoEvents);
    }
}

TEST_F(UserManagerTest, WithNoCharacterChosenTheOpponentIsTheHero)
{
    // No choice falls under the same default as in the table above: whatever isn't exactly
    // ZEPHONAR faces ZEPHONAR.
    EXPECT_EQ(user.GetBotOpponent(), "ZEPHONAR");
}
