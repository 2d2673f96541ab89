/*
 * Pins down the shared constants and tables that other code relies on: enumeration numbers and
 * names, arena positions, colours, tuning types and the title ids. Most checks read static data
 * directly. The title ids are the exception, since they come from the settings of a running
 * engine.
 */
#include "game/common/CommonData.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace game;
using namespace game::CommonData;

TEST(CommonData, EnumerationValuesAreAsTabled)
{
    EXPECT_EQ(static_cast<int>(CharRarity::ZEPHON), 3);
    EXPECT_EQ(static_cast<int>(CharType::KAIJU), 1);
    EXPECT_EQ(static_cast<int>(ItemType::GEM), 3);
    EXPECT_EQ(static_cast<int>(CombatType::OUTDOOR), 3);
    EXPECT_EQ(static_cast<int>(SkillType::SPECIAL), 2);
    EXPECT_EQ(static_cast<int>(ProdType::Model), 2);
}

TEST(CommonData, MembersReadAsTheirDeclaredNames)
{
    EXPECT_EQ(EnumName(CharRarity::ZEPHON), "ZEPHON");
    EXPECT_EQ(EnumName(ProdType::Gem), "Gem");
    EXPECT_EQ(EnumName(SkillType::RANGED), "RANGED");
    EXPECT_EQ(EnumName(CombatType::PHOTO), "PHOTO");
    EXPECT_EQ(EnumName(CharType::ZEPHON), "ZEPHON");
}

TEST(CommonData, ItemTypesParseFromTheirExactNames)
{
    EXPECT_EQ(TryParseEnum<ItemType>("COIN"), ItemType::COIN);
    EXPECT_EQ(TryParseEnum<ItemType>("BUNDLE"), ItemType::BUNDLE);
    // Parsing ignores neither case nor spaces, and a name that does not match gives an empty
    // optional instead of a default member.
    EXPECT_EQ(TryParseEnum<ItemType>("coin"), std::nullopt);
    EXPECT_EQ(TryParseEnum<ItemType>(" GEM"), std::nullopt);
    EXPECT_EQ(TryParseEnum<ItemType>(""), std::nullopt);
}

TEST(CommonData, CombatPositionsHoldBothArenas)
{
    const auto& positions = CombatDataSetup::COMBAT_POSITION();
    EXPECT_EQ(positions.size(), 2u);
    // Index 0 is the player's place and index 1 the opponent's.
    EXPECT_EQ(positions.at(CombatType::INDOOR).at(1), (engine::Vector3{0, 0, -0.13f}));
    EXPECT_EQ(positions.at(CombatType::OUTDOOR).at(0), (engine::Vector3{0, 0, 2.5f}));
    EXPECT_FALSE(positions.contains(CombatType::PHOTO));
}

TEST(CommonData, ColourTablesMatchTheirCodes)
{
    EXPECT_EQ(CharacterSetup::itemColor().at("RM"), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(CharacterSetup::itemColor().at("GM"), (engine::Color{1, 0, 1, 1}));
    EXPECT_EQ(CharacterSetup::itemColor().begin()->first, BackendSetup::COIN);
    const engine::Color rare = CharacterSetup::rarityColor().at(CharRarity::RARE);
    // The channels are floats, so 235 / 255 * 255 may come out just under 235; adding a half
    // before the cast keeps it from being cut to 234.
    EXPECT_EQ(static_cast<int>(rare.g * 255.0f + 0.5f), 235);
    EXPECT_EQ(static_cast<int>(rare.b * 255.0f + 0.5f), 4);
}

TEST(CommonData, TuningTypesAreAsDeclared)
{
    // Checked while compiling: a change of type stops the build.
    static_assert(std::is_same_v<decltype(CombatDataSetup::ROUND_ANIMATION_TIME), const float>);
    static_assert(std::is_same_v<decltype(CombatDataSetup::ROUND_TIME), const std::int32_t>);
    EXPECT_EQ(CombatDataSetup::TOTAL_HP, 4);
    EXPECT_FALSE(BackendSetup::IS_PROD);
}

TEST(CommonData, TitleIdsAreSettings)
{
    engine::HostSettings settings;
    settings.values[BackendSetup::STAGE_ID_SETTING] = "STAGE-1";
    settings.values[BackendSetup::PROD_ID_SETTING] = "PROD-1";
    // The settings are filled before the engine receives them, and the engine must exist when the
    // ids are read.
    engine::Engine e(settings, {});
    EXPECT_EQ(BackendSetup::BACKEND_STAGE_ID(), "STAGE-1");
    EXPECT_EQ(BackendSetup::BACKEND_PROD_ID(), "PROD-1");
}
