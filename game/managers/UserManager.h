// The signed-in player's state for the whole process: backend identity, wallet, owned items,
// the catalog, and the choices made in the menu that the combat scene needs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"
#include "game/common/ManagerBase.h"
#include "game/common/OrderedMap.h"
#include "game/managers/UserManagerData.h"

namespace game {

void RegisterManagerStartupHooks(engine::Engine& engine);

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

    // Payload: element 0 the wallet map itself (OrderedMap<std::string, int32_t>*).
    static inline EventChannel<UserManager> UpdatedWallet_Event;
    // Payload: element 0 the new item list (std::shared_ptr<std::vector<std::string>>).
    static inline EventChannel<UserManager> UpdatedItems_Event;
    static inline EventChannel<UserManager> SetupCombatChar_Event; // no payload
    static inline EventChannel<UserManager> SetupCombatMode_Event; // never raised
    static inline EventChannel<UserManager> SetupPhotoChar_Event;  // no payload
    static inline EventChannel<UserManager> SetupPhotoPose_Event;  // never raised

    void Initialized() override;
    bool IsPlayerLogged() const;
    void BackendDataSetup(const std::string& _entityID, const std::string& _entityType);
    void PlayerSetupWallet(const OrderedMap<std::string, std::int32_t>& _virutalCurrency);
    void PlayerSetupItems(const std::vector<std::string>& _items);
    std::shared_ptr<CatalogItemData> CreateCatalogItem(const std::string& _itemID, const std::string& _itemName,
        CommonData::ItemType _type, const OrderedMap<std::string, std::uint32_t>& _price,
        const std::optional<OrderedMap<std::string, std::uint32_t>>& _amountCurrency) const;
    void SetupCatalog(const std::vector<std::shared_ptr<CatalogItemData>>& _items);
    std::shared_ptr<CatalogItemData> GetCatalogItem(CommonData::ItemType _type, const std::string& _itemID) const;
    void SetupPlayerChar(const std::string& _charID, CommonData::CombatType _type);
    std::string GetBotOpponent() const;

private:
    friend void RegisterManagerStartupHooks(engine::Engine& engine);
    static void Init();
};

} // namespace game
