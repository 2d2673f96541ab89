// The signed-in player's state: storing, indexing and announcing; the only rule is the bot
// opponent.
#include "game/managers/UserManager.h"

#include "engine/log/Log.h"

namespace game {

void UserManager::Init() { Get(); }

void UserManager::Initialized() { engine::Debug::Log(gameObject().name()); }

bool UserManager::IsPlayerLogged() const { return !backendEntityID.empty(); }

// A non-empty _entityID is what makes IsPlayerLogged true; the type plays no part in it.
void UserManager::BackendDataSetup(const std::string& _entityID, const std::string& _entityType)
{
    backendEntityID = _entityID;
    backendEntityType = _entityType;
}

// Raises no event. The wallet is emptied in place, so the pointer handed out by
// UpdatedWallet_Event still leads to the current wallet.
void UserManager::ClearPlayerData()
{
    backendEntityID.clear();
    backendEntityType.clear();
    playerWallet.clear();
    // A fresh list, not null, because PlayerSetupItems dereferences playerItems.
    playerItems = std::make_shared<std::vector<std::string>>();
    playerCharID.clear();
    playerCharPoseID.clear();
    opponentCharID.clear();
    rewardedMatch = false;
}

void UserManager::PlayerSetupWallet(const OrderedMap<std::string, std::int32_t>& _virutalCurrency)
{
    // Merges into the wallet: a code missing from the argument keeps its former balance.
    for (const auto& [code, amount] : _virutalCurrency) playerWallet.Set(code, amount);
    // The wallet itself, so the header reads the balances as they stand when it draws.
    UpdatedWallet_Event.Raise([this] { return std::tuple(&playerWallet); });
}

void UserManager::PlayerSetupItems(const std::vector<std::string>& _items)
{
    // Copied before the old list is emptied: _items may be that very list.
    auto items = std::make_shared<std::vector<std::string>>(_items);
    // Whoever still holds the former list sees it empty; the new list is a separate object that
    // travels with the event.
    playerItems->clear();
    playerItems = std::move(items);
    UpdatedItems_Event.Raise([this] { return std::tuple(playerItems); });
}

// Only builds the record. It can be found through GetCatalogItem once SetupCatalog has been given
// it.
std::shared_ptr<UserManager::CatalogItemData> UserManager::CreateCatalogItem(const std::string& _itemID,
    const std::string& _itemName, CommonData::ItemType _type, const OrderedMap<std::string, std::uint32_t>& _price,
    const std::optional<OrderedMap<std::string, std::uint32_t>>& _amountCurrency) const
{
    auto item = std::make_shared<CatalogItemData>();
    item->order = 0;
    item->itemID = _itemID;
    item->itemName = _itemName;
    item->itemType = _type;
    item->itemPrice = _price;
    item->amountCurrency = _amountCurrency;
    return item;
}

void UserManager::SetupCatalog(const std::vector<std::shared_ptr<CatalogItemData>>& _items)
{
    // Each call replaces the whole catalog. Within a type the entries keep the order of _items,
    // and the records are shared, not copied.
    listCatalogItems.clear();
    for (const auto& item : _items) {
        if (!item) continue; // no record, nothing to sell
        listCatalogItems[item->itemType].push_back(item);
    }
}

std::shared_ptr<UserManager::CatalogItemData> UserManager::GetCatalogItem(
    CommonData::ItemType _type, const std::string& _itemID) const
{
    const auto list = listCatalogItems.find(_type);
    if (list == listCatalogItems.end()) return nullptr;
    // With a repeated itemID the first entry of that type wins. The itemID needs no null check
    // because SetupCatalog drops null records.
    for (const auto& item : list->second)
        if (item->itemID == _itemID) return item;
    return nullptr;
}

void UserManager::SetupPlayerChar(const std::string& _charID, CommonData::CombatType _type)
{
    // Must be set before GetBotOpponent, which picks the opponent from playerCharID.
    playerCharID = _charID;
    opponentCharID = GetBotOpponent();
    combatType = _type;
    // The signals carry no payload, so they come last, when listeners can read the characters and
    // combatType from here. Another type is stored without a signal.
    if (_type == CommonData::CombatType::COMBAT)
        SetupCombatChar_Event.RaiseSignal();
    else if (_type == CommonData::CombatType::PHOTO)
        SetupPhotoChar_Event.RaiseSignal();
}

std::string UserManager::GetBotOpponent() const
{
    return std::string(combat_rules::BotOpponentOf(playerCharID));
}

} // namespace game
