// Everything more than one part of the game must agree on: the enumerations, the colour
// tables, the combat tuning, the backend's identifiers, the scene names and the content path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat_rules/BotOpponent.h"
#include "combat_rules/RoundRules.h"
#include "engine/math/Vector.h"
#include "game/common/EnumNames.h"
#include "game/common/OrderedMap.h"

namespace game::CommonData {

enum class CharRarity : std::int32_t { COMMON = 0, UNCOMMON = 1, RARE = 2, ZEPHON = 3 };
enum class CharType : std::int32_t { ZEPHON = 0, KAIJU = 1 };
enum class ItemType : std::int32_t { CHARACTER = 0, BUNDLE = 1, COIN = 2, GEM = 3 };
enum class CombatType : std::int32_t { PHOTO = 0, COMBAT = 1, INDOOR = 2, OUTDOOR = 3 };
enum class SkillType : std::int32_t { MELEE = 0, RANGED = 1, SPECIAL = 2 };
enum class ProdType : std::int32_t { Coin = 0, Gem = 1, Model = 2 };

// Backend identifiers. The two title ids are settings of the deployment, read on use.
struct BackendSetup {
    static constexpr bool IS_PROD = false;
    static std::string BACKEND_PROD_ID();
    static std::string BACKEND_STAGE_ID();
    static inline const std::string COIN = "CN";
    static inline const std::string GEM = "GM";
    static inline const std::string COMING_SOON = "CS";
    static inline const std::string RM = "RM";
    static inline const std::string CATALOG = "Items";

    // The settings that hold the title ids.
    static inline const std::string PROD_ID_SETTING = "backend.prod_title_id";
    static inline const std::string STAGE_ID_SETTING = "backend.stage_title_id";
};

// Presentation tables.
struct CharacterSetup {
    static const OrderedMap<CharRarity, engine::Color>& rarityColor();
    // Keyed by currency code: coins, gems, real money, in that order.
    static const OrderedMap<std::string, engine::Color>& itemColor();
    static inline const std::string ZEPHONAR_ID{combat_rules::HERO_ID};
};

// Combat tuning.
struct CombatDataSetup {
    static constexpr std::int32_t TOTAL_HP = combat_rules::TOTAL_HP;
    static constexpr std::int32_t ROUND_TIME = 5;
    static constexpr float ROUND_ANIMATION_TIME = 2.0f;
    // Local positions of the two fighters' containers: index 0 the player's, 1 the opponent's.
    static const OrderedMap<CombatType, std::vector<engine::Vector3>>& COMBAT_POSITION();
};

struct SceneSetup {
    static inline const std::string MAIN_MENU_SCENE = "MainMenuScene";
    static inline const std::string COMBAT_SCENE = "CombatScene";
    static inline const std::string PHOTO_SCENE = "PhotoScene";
};

struct PathSetup {
    static inline const std::string CHARACTER_PATH = "Character/";
};

} // namespace game::CommonData

namespace game {

template <>
struct EnumTable<CommonData::CharRarity> {
    using E = CommonData::CharRarity;
    static constexpr std::array<std::pair<std::string_view, E>, 4> entries{{
        {"COMMON", E::COMMON}, {"UNCOMMON", E::UNCOMMON}, {"RARE", E::RARE}, {"ZEPHON", E::ZEPHON}}};
};
template <>
struct EnumTable<CommonData::CharType> {
    using E = CommonData::CharType;
    static constexpr std::array<std::pair<std::string_view, E>, 2> entries{{{"ZEPHON", E::ZEPHON}, {"KAIJU", E::KAIJU}}};
};
template <>
struct EnumTable<CommonData::ItemType> {
    using E = CommonData::ItemType;
    static constexpr std::array<std::pair<std::string_view, E>, 4> entries{{
        {"CHARACTER", E::CHARACTER}, {"BUNDLE", E::BUNDLE}, {"COIN", E::COIN}, {"GEM", E::GEM}}};
};
template <>
struct EnumTable<CommonData::CombatType> {
    using E = CommonData::CombatType;
    static constexpr std::array<std::pair<std::string_view, E>, 4> entries{{
        {"PHOTO", E::PHOTO}, {"COMBAT", E::COMBAT}, {"INDOOR", E::INDOOR}, {"OUTDOOR", E::OUTDOOR}}};
};
template <>
struct EnumTable<CommonData::SkillType> {
    using E = CommonData::SkillType;
    static constexpr std::array<std::pair<std::string_view, E>, 3> entries{{
        {"MELEE", E::MELEE}, {"RANGED", E::RANGED}, {"SPECIAL", E::SPECIAL}}};
};
template <>
struct EnumTable<CommonData::ProdType> {
    using E = CommonData::ProdType;
    static constexpr std::array<std::pair<std::string_view, E>, 3> entries{{
        {"Coin", E::Coin}, {"Gem", E::Gem}, {"Model", E::Model}}};
};

} // namespace game
