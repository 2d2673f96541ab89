// The signed-in player's state for the whole process: backend identity, wallet, owned items,
// the catalog, and the choices made in the menu that the combat scene needs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "combat_rules/BotOpponent.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"
#include "game/common/ManagerBase.h"
#include "game/common/OrderedMap.h"
#include "game/managers/ManagerStartup.h"
#include "game/managers/UserManagerData.h"

namespace game {

class UserManager final : public ManagerBase<UserManager> {
public:
    static constexpr std::string_view kObjectName = "UserManager";
    using CatalogItemData = UserManagerData::CatalogItemData;

    std::string backendEntityID;
    std::string backendEntityType;
    OrderedMap<std::string, std::int32_t> playerWallet;
    // A new list object on every update; the previous one is emptied first.
    std::shared_ptr<std::vector<std::string>> playerItems = std::make_shared<std::vector<std::string>>();
    // Records are shared with the views that show them, which may write `order`.
    OrderedMap<CommonData::ItemType, std::vector<std::shared_ptr<CatalogItemData>>> listCatalogItems;
    std::string playerCharID;
    std::string playerCharPoseID;
    std::string opponentCharID;
    CommonData::CombatType combatType = CommonData::CombatType::PHOTO;
    // The combat the menu chose is a rewarded match, which the backend starts and referees; false
    // for a practice match, decided in the game and earning nothing.
    bool rewardedMatch = false;

    // Payload: element 0 the wallet map itself (OrderedMap<std::string, int32_t>*).
    static inline EventChannel<UserManager, OrderedMap<std::string, std::int32_t>*> UpdatedWallet_Event;
    // Payload: element 0 the new item list (std::shared_ptr<std::vector<std::string>>).
    static inline EventChannel<UserManager, std::shared_ptr<std::vector<std::string>>> UpdatedItems_Event;
    static inline EventChannel<UserManager> SetupCombatChar_Event; // no payload
    static inline EventChannel<UserManager> SetupCombatMode_Event; // never raised
    static inline EventChannel<UserManager> SetupPhotoChar_Event;  // no payload
    static inline EventChannel<UserManager> SetupPhotoPose_Event;  // never raised

    void Initialized() override;
    // Signed in: the backend gave an entity id.
    bool IsPlayerLogged() const;
    void BackendDataSetup(const std::string& _entityID, const std::string& _entityType);
    // Forgets the player: identity, wallet, items and menu choices; raises nothing. After it the
    // player counts as signed out.
    void ClearPlayerData();
    // Overwrites or adds each code in the given order, keeps the others; always raises
    // UpdatedWallet_Event.
    void PlayerSetupWallet(const OrderedMap<std::string, std::int32_t>& _virutalCurrency);
    // Empties the old list object, then holds a new copy of _items; raises UpdatedItems_Event.
    void PlayerSetupItems(const std::vector<std::string>& _items);
    // A new record with order 0 and copies of the maps; stores nothing.
    std::shared_ptr<CatalogItemData> CreateCatalogItem(const std::string& _itemID, const std::string& _itemName,
        CommonData::ItemType _type, const OrderedMap<std::string, std::uint32_t>& _price,
        const std::optional<OrderedMap<std::string, std::uint32_t>>& _amountCurrency) const;
    // Rebuilds the catalog grouped by type, records in the given order; raises nothing.
    void SetupCatalog(const std::vector<std::shared_ptr<CatalogItemData>>& _items);
    // The first record of that type with exactly that id; null when there is none.
    std::shared_ptr<CatalogItemData> GetCatalogItem(CommonData::ItemType _type, const std::string& _itemID) const;
    // Records the character and mode, derives the opponent, and announces COMBAT or PHOTO.
    void SetupPlayerChar(const std::string& _charID, CommonData::CombatType _type);
    // The opponent for the current playerCharID.
    std::string GetBotOpponent() const;

private:
    // The monster the hero fights; every other character fights the hero.
    static inline const std::string HERO_OPPONENT_ID{combat_rules::HERO_OPPONENT_ID};

    friend void RegisterManagerStartupHooks(engine::Engine& engine);
    static void Init();
};

} // namespace game
