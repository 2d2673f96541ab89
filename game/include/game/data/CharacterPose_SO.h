// One photo pose of a character, as content authors fill it in.
#pragma once

#include <string>

#include "engine/resources/AssetStore.h"
#include "engine/resources/Json.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"

namespace game {

class CharacterPose_SO final : public engine::DataAsset {
public:
    static constexpr const char* kAssetType = "CharacterPose_SO";

    std::string charPoseID;
    std::string charPoseName;
    const engine::Sprite* charPoseIcon = nullptr;
    const engine::GameObject* charPoseModel = nullptr;
};
ZE_JSON_FIELDS(CharacterPose_SO, charPoseID, charPoseName, charPoseIcon, charPoseModel)

} // namespace game
