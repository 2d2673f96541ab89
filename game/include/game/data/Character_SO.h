// One roster entry: a playable character or a shop tile of the character carousel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/resources/AssetStore.h"
#include "engine/resources/Json.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"
#include "game/common/CommonData.h"
#include "game/common/EnumJson.h"
#include "game/data/CharacterPose_SO.h"

namespace game {

class Character_SO final : public engine::DataAsset {
public:
    static constexpr const char* kAssetType = "Character_SO";

    std::int32_t order = 0;
    std::string charID;
    std::string charName;
    CommonData::CharRarity charRarity = CommonData::CharRarity::COMMON;
    CommonData::CharType charType = CommonData::CharType::ZEPHON;
    CommonData::ItemType itemType = CommonData::ItemType::CHARACTER;
    const engine::Sprite* avatar = nullptr;
    const engine::GameObject* menuModel = nullptr;
    const engine::AudioClip* selectAudio = nullptr;
    // The fighter template; its root carries a CombatCharControl.
    const engine::GameObject* combatModel = nullptr;
    float indoorScale = 1.0f;
    float outdoorScale = 1.0f;
    const engine::Sprite* combatPortrait = nullptr;
    const engine::Sprite* meleeSkillSprite = nullptr;
    const engine::Sprite* rangedSkillSprite = nullptr;
    const engine::Sprite* specialSkillSprite = nullptr;
    // The pose assets named on the entry (file names); the roster takes its poses from the
    // pose folder instead, so nothing reads this.
    std::vector<std::string> characterPoses;
};
ZE_JSON_FIELDS(Character_SO, order, charID, charName, charRarity, charType, itemType, avatar, menuModel, selectAudio,
    combatModel, indoorScale, outdoorScale, combatPortrait, meleeSkillSprite, rangedSkillSprite, specialSkillSprite,
    characterPoses)

} // namespace game
