// The picture and position of one shop entry; matched to a catalog item by its asset name.
#pragma once

#include <cstdint>

#include "engine/resources/AssetStore.h"
#include "engine/resources/Json.h"
#include "engine/resources/Sprite.h"

namespace game {

class Item_SO final : public engine::DataAsset {
public:
    static constexpr const char* kAssetType = "Item_SO";

    std::int32_t order = 0;
    const engine::Sprite* icon = nullptr;
};
ZE_JSON_FIELDS(Item_SO, order, icon)

} // namespace game
