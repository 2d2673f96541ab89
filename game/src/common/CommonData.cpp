/*
 * Reads the two backend ids from the host's settings and supplies the tables for rarity colours,
 * item colours and fighter positions. The ids are looked up again on each call. Each table is a
 * static inside its function, built on the first call and then handed out by const reference, so
 * callers share one copy that lasts until the program ends.
 */
#include "game/common/CommonData.h"

#include "engine/platform/HostSettings.h"

namespace game::CommonData {

std::string BackendSetup::BACKEND_PROD_ID() { return engine::Application::Setting(PROD_ID_SETTING); }
std::string BackendSetup::BACKEND_STAGE_ID() { return engine::Application::Setting(STAGE_ID_SETTING); }

namespace {
// (255, 235, 4) in 8-bit channels.
constexpr engine::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
} // namespace

const OrderedMap<CharRarity, engine::Color>& CharacterSetup::rarityColor()
{
    static const OrderedMap<CharRarity, engine::Color> table{
        {CharRarity::COMMON, {1, 1, 1, 1}},
        {CharRarity::UNCOMMON, {0, 1, 0, 1}},
        {CharRarity::RARE, kYellow},
        {CharRarity::ZEPHON, {1, 0, 0, 1}},
    };
    return table;
}

const OrderedMap<std::string, engine::Color>& CharacterSetup::itemColor()
{
    // Built from the backend's codes, which are initialised before first use of this table.
    static const OrderedMap<std::string, engine::Color> table{
        {BackendSetup::COIN, kYellow},
        {BackendSetup::GEM, {1, 0, 1, 1}},
        {BackendSetup::RM, {1, 1, 1, 1}},
    };
    return table;
}

// The order within each pair matters: SetupModels gives the first position to the player and the
// second to the opponent. They face each other across the origin, 0.26 apart indoors and 5 apart
// outdoors.
const OrderedMap<CombatType, std::vector<engine::Vector3>>& CombatDataSetup::COMBAT_POSITION()
{
    static const OrderedMap<CombatType, std::vector<engine::Vector3>> table{
        {CombatType::INDOOR, {{0.0f, 0.0f, 0.13f}, {0.0f, 0.0f, -0.13f}}},
        {CombatType::OUTDOOR, {{0.0f, 0.0f, 2.5f}, {0.0f, 0.0f, -2.5f}}},
    };
    return table;
}

} // namespace game::CommonData
