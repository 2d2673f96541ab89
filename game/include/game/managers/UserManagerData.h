// One entry of the shop catalog as the player state keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/common/CommonData.h"
#include "game/common/OrderedMap.h"

namespace game::UserManagerData {

struct CatalogItemData {
    std::int32_t order = 0;
    std::string itemID;
    std::string itemName;
    CommonData::ItemType itemType = CommonData::ItemType::CHARACTER;
    // The first entry is the price shown and charged.
    OrderedMap<std::string, std::uint32_t> itemPrice;
    // What buying the entry grants; absent when it grants no currency.
    std::optional<OrderedMap<std::string, std::uint32_t>> amountCurrency;
};

} // namespace game::UserManagerData
