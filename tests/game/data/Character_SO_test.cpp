/*
 * Reads character records from JSON and checks the typed fields, with enums given by name or
 * number and models and sprites by name. An engine is alive in both tests because those names are
 * resolved through its assets. The second test shows that a failed read changes nothing in the
 * target.
 */
#include "game/data/Character_SO.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"

using namespace game;
using game::CommonData::CharRarity;
using game::CommonData::CharType;
using game::CommonData::ItemType;

TEST(Character_SO, FieldsFillByNameAndAbsentKeysKeepTheirDefaults)
{
    engine::Engine e({}, {});
    // Registered before parsing, since combatModel is looked up by this name.
    e.assets().RegisterPrefab("FighterStandIn", [] { return engine::GameObject::CreateDetached("FighterStandIn"); });
    Character_SO character;
    std::string error;
    ASSERT_TRUE(engine::JsonUtility::FromJson(R"({"order": 4, "charID": "SKARNOX", "charName": "Skarnox",
        "charRarity": "UNCOMMON", "charType": 1, "combatModel": "FighterStandIn", "menuModel": null,
        "avatar": "avatars/skarnox", "indoorScale": 0.11})",
        character, &error))
        << error;
    EXPECT_EQ(character.order, 4);
    EXPECT_EQ(character.charRarity, CharRarity::UNCOMMON);
    EXPECT_EQ(character.charType, CharType::KAIJU); // by number
    // Not in the JSON, so this is the record's own default.
    EXPECT_EQ(character.itemType, ItemType::CHARACTER);
    ASSERT_NE(character.combatModel, nullptr);
    EXPECT_EQ(character.combatModel->name(), "FighterStandIn");
    // An explicit null and an absent key, as for selectAudio, both end as a null pointer.
    EXPECT_EQ(character.menuModel, nullptr);
    EXPECT_EQ(character.selectAudio, nullptr);
    ASSERT_NE(character.avatar, nullptr);
    EXPECT_EQ(character.avatar->name, "avatars/skarnox");
    EXPECT_FLOAT_EQ(character.indoorScale, 0.11f);
    EXPECT_FLOAT_EQ(character.outdoorScale, 1.0f);
}

TEST(Character_SO, AnUnknownMemberOrTemplateLeavesTheRecordUntouched)
{
    engine::Engine e({}, {});
    // Each text starts with a valid charID and fails on a later key: an unknown enum name, an
    // unknown enum number, an unregistered model.
    for (const char* text : {R"({"charID": "X", "charRarity": "LEGENDARY"})", R"({"charID": "X", "itemType": 9})",
             R"({"charID": "X", "combatModel": "NoSuchFighter"})"}) {
        SCOPED_TRACE(text);
        Character_SO character;
        std::string error;
        EXPECT_FALSE(engine::JsonUtility::FromJson(text, character, &error));
        EXPECT_FALSE(error.empty());
        // Still empty although "X" was readable, so the values are not stored one by one as they
        // are parsed.
        EXPECT_TRUE(character.charID.empty());
    }
}
