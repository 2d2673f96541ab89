/*
 * Checks how ContentManager fills its character and pose maps from a content root: load timing,
 * order, pose folders, faulty files, an empty result and the shipped content. Most tests build a
 * World on a fixture folder or the shipped directory, call Run to start the managers, then compare
 * the maps and the captured log. Anything a load depends on, such as model templates or a first
 * scene, has to be registered before Run. The last test needs no managers: it loads the music
 * clips through an engine and reads their file headers.
 */
#include "game/managers/ContentManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "game/managers/ManagerStartup.h"

using namespace game;
using game::CommonData::CharRarity;
using game::CommonData::CharType;
using game::CommonData::ItemType;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string Fixture(const std::string& root)
{
    // Starts from __FILE__, so the fixtures are looked up beside this source file.
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / root).string();
}

std::unique_ptr<engine::GameObject> EmptyTemplate(const std::string& name)
{
    return engine::GameObject::CreateDetached(name);
}

// An engine on a content root whose managers start as the game's do: hooks, boot, one frame.
struct World {
    explicit World(const std::string& contentRoot, engine::BuildProfile profile = {})
        : engine(Settings(contentRoot), std::move(profile))
    {
        engine.log().AddSink(log);
        engine.assets().RegisterPrefab("StandInModel", [] { return EmptyTemplate("StandInModel"); });
    }
    static engine::HostSettings Settings(const std::string& contentRoot)
    {
        engine::HostSettings settings;
        settings.contentRoot = contentRoot;
        return settings;
    }
    ContentManager& Run()
    {
        // The hooks go in before Boot because the managers start through them; the single step
        // then gives the first scene's components their Start.
        RegisterManagerStartupHooks(engine);
        engine.Boot();
        engine.Step(kFrame);
        return ContentManager::Get();
    }
    // Keeps the iteration order of characterList, so comparing the result checks order as well as
    // membership.
    std::vector<std::string> Roster() const
    {
        std::vector<std::string> ids;
        for (const auto& [id, character] : ContentManager::Get().characterList) ids.push_back(id);
        return ids;
    }
    std::vector<std::string> PoseIDs(const std::string& charID) const
    {
        std::vector<std::string> ids;
        for (const CharacterPose_SO* pose : ContentManager::Get().characterPoseList.at(charID)) ids.push_back(pose->charPoseID);
        return ids;
    }
    std::size_t LinesContaining(const std::string& needle) const
    {
        // Counts lines, not occurrences: a line holding the text twice adds one.
        const auto texts = log.texts();
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(needle) != std::string::npos; });
    }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            if (line.level == engine::LogLevel::Error) out.push_back(line.text);
        return out;
    }

    // Declared before the engine, so it is built first and destroyed last, and the sink is still
    // alive while the engine shuts down.
    engine::MemoryLogSink log;
    engine::Engine engine;
};

// Reads the roster's size when it starts, as the menu's views do.
class RosterReader final : public engine::ComponentBase<RosterReader> {
public:
    // Static so that the test can read it without finding the component. It outlives a World, so a
    // test has to reset it before running.
    static inline std::size_t seenAtStart = 0;

protected:
    void Start() override { seenAtStart = ContentManager::Get().characterList.size(); }
};

} // namespace

TEST(ContentManager, TheRosterIsLoadedBeforeTheFirstScenesComponentsStart)
{
    engine::BuildProfile profile;
    profile.Add("First", [](engine::Engine&) { engine::GameObject::Create("Reader").AddComponent<RosterReader>(); });
    World w(Fixture("poses"), std::move(profile));
    RosterReader::seenAtStart = 0;
    w.Run();
    // The four are HERO, MONSTER, LONER and EMPTY; a roster loaded after the component's Start
    // would leave 0 here.
    EXPECT_EQ(RosterReader::seenAtStart, 4u);

    const auto texts = w.log.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "ContentManager");
    EXPECT_EQ(w.LinesContaining("ContentManager"), 1u);

    // Loaded once: later frames and scene loads leave it alone.
    w.engine.LoadScene("First");
    w.engine.Step(kFrame);
    // The space after HERO ends the ID, so a longer ID with the same beginning would not be
    // counted.
    EXPECT_EQ(w.LinesContaining("LoadCharacter: HERO "), 1u);
}

TEST(ContentManager, RosterIsEnumeratedByOrderWithTiesInLoadOrder)
{
    struct Case {
        const char* root;
        std::vector<std::string> expected;
    };
    // The tied IDs are expected in reverse alphabetical order, so breaking ties by ID would give
    // XRAY, YANKEE, ZULU and fail.
    const Case cases[] = {
        {"sort", {"ZERO", "ONE", "TWO"}},                 // orders 2, 0, 1 on disk
        {"ties", {"ALPHA", "ZULU", "YANKEE", "XRAY"}},    // ZULU, YANKEE, XRAY share order 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        World w(Fixture(c.root));
        ContentManager& content = w.Run();
        EXPECT_EQ(w.Roster(), c.expected);
        // The pose map has to enumerate in the same order as the roster, not merely hold the same
        // keys.
        std::vector<std::string> poseKeys;
        for (const auto& [id, poses] : content.characterPoseList) poseKeys.push_back(id);
        EXPECT_EQ(poseKeys, c.expected);
    }
}

TEST(ContentManager, PosesComeOnlyFromEachCharactersOwnFolder)
{
    World w(Fixture("poses"));
    ContentManager& content = w.Run();

    // The stray pose in "Character/" is neither a roster entry nor anyone's pose.
    EXPECT_EQ(w.Roster(), (std::vector<std::string>{"HERO", "MONSTER", "LONER", "EMPTY"}));
    EXPECT_EQ(w.PoseIDs("HERO"), (std::vector<std::string>{"HERO_POSE_1", "HERO_POSE_2"}));
    EXPECT_EQ(w.PoseIDs("MONSTER"), (std::vector<std::string>{"MONSTER_POSE_1"}));
    EXPECT_TRUE(w.PoseIDs("LONER").empty());  // no folder
    EXPECT_TRUE(w.PoseIDs("EMPTY").empty());  // a folder without poses
    EXPECT_EQ(w.LinesContaining("STRAY_POSE"), 0u);

    const CharacterPose_SO* first = content.characterPoseList.at("HERO").front();
    ASSERT_NE(first->charPoseIcon, nullptr);
    EXPECT_EQ(first->charPoseIcon->name, "poses/hero_1");
    ASSERT_NE(first->charPoseModel, nullptr);
    EXPECT_EQ(first->charPoseModel->name(), "StandInModel");
    // Compares pointers: the character's menu model and its first pose's model must be the same
    // template object, not two equal ones.
    EXPECT_EQ(content.characterList.at("HERO")->menuModel, first->charPoseModel);

    std::vector<std::string> loadLines;
    for (const auto& text : w.log.texts())
        if (text.rfind("LoadCharacter: ", 0) == 0) loadLines.push_back(text);
    // The number closing each line is the character's pose count, and it is 0 both for a missing
    // folder and for one without poses.
    EXPECT_EQ(loadLines, (std::vector<std::string>{
                             "LoadCharacter: HERO 2", "LoadCharacter: MONSTER 1", "LoadCharacter: LONER 0", "LoadCharacter: EMPTY 0"}));
    EXPECT_TRUE(w.ErrorLines().empty());
}

TEST(ContentManager, FaultyAssetsAreLoggedAndSkippedWithoutLosingTheGoodOnes)
{
    World w(Fixture("faulty"));
    ContentManager& content = w.Run();

    EXPECT_EQ(w.Roster(), (std::vector<std::string>{"GOOD"}));
    EXPECT_EQ(content.characterList.at("GOOD")->charName, "Good"); // the first, not the impostor
    EXPECT_EQ(w.PoseIDs("GOOD"), (std::vector<std::string>{"GOOD_POSE_1"}));
    EXPECT_EQ(w.LinesContaining("LoadCharacter: GOOD 1"), 1u);

    const auto errors = w.ErrorLines();
    // Each of these files must be named in exactly one error line, so a silent skip fails and so
    // does reporting a file twice. The list covers characters as well as a pose inside GOOD's own
    // folder.
    for (const char* file : {"Character/BROKEN.json", "Character/BAD_RARITY.json", "Character/UNKNOWN_TEMPLATE.json",
             "Character/NO_ID.json", "Character/ZZ_GOOD_AGAIN.json", "Character/GOOD/GOOD_POSE_2.json"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                      [&](const std::string& e) { return e.find(file) != std::string::npos; }),
            1);
    }
}

TEST(ContentManager, NoCharacterAssetsLeaveBothMapsEmptyAndSayNothing)
{
    World w(Fixture("no_such_root"));
    ContentManager& content = w.Run();
    EXPECT_TRUE(content.characterList.empty());
    EXPECT_TRUE(content.characterPoseList.empty());
    // Finding no characters counts as a normal outcome, with neither load lines nor errors.
    EXPECT_EQ(w.LinesContaining("LoadCharacter"), 0u);
    EXPECT_TRUE(w.ErrorLines().empty());
}

TEST(ContentManager, ShippedRosterHasEveryCharacterAndTileInCarouselOrder)
{
    World w(ZEPHON_CONTENT_DIR);
    // The real models come from the menu and combat code; empty stand-ins are enough here.
    std::set<std::string> templates;
    // Collects the model names used by the shipped JSON so that templates exist for them before
    // Run loads the characters. The set keeps a name shared by several files from being registered
    // twice.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ZEPHON_CONTENT_DIR) + "/Character")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, malformed JSON gives a discarded value instead of throwing;
        // is_object is then false and the file adds no names.
        const auto json = nlohmann::json::parse(in, nullptr, false);
        for (const char* key : {"menuModel", "combatModel", "charPoseModel"})
            if (json.is_object() && json.contains(key) && json[key].is_string()) templates.insert(json[key].get<std::string>());
    }
    for (const auto& name : templates) w.engine.assets().RegisterPrefab(name, [name] { return EmptyTemplate(name); });
    ContentManager& content = w.Run();

    EXPECT_TRUE(w.ErrorLines().empty());
    // Six characters and three tiles, BUNDLE, COIN and GEM, share one sequence, so a tile's place
    // among the characters is checked too.
    EXPECT_EQ(w.Roster(), (std::vector<std::string>{"ZEPHONAR", "GROMMEK", "BUNDLE", "VOLTARA", "SKARNOX", "COIN",
                              "AURELIX", "GEM", "MAGMOROTH"}));
    // Sets keep distinct values, so the sizes checked after the loop mean that the six characters
    // cover four rarities and two types between them, and that no two tiles share an item type.
    std::set<CharRarity> rarities;
    std::set<CharType> types;
    std::set<ItemType> tiles;
    for (const auto& [id, character] : content.characterList) {
        SCOPED_TRACE(id);
        const auto& poses = content.characterPoseList.at(id);
        if (character->itemType == ItemType::CHARACTER) {
            rarities.insert(character->charRarity);
            types.insert(character->charType);
            EXPECT_EQ(poses.size(), 3u);
            EXPECT_NE(character->menuModel, nullptr);
            EXPECT_NE(character->combatModel, nullptr);
            EXPECT_NE(character->combatPortrait, nullptr);
            EXPECT_NE(character->specialSkillSprite, nullptr);
            // Searching backwards from position 0 can match only at the start, so GROMMEK's pose
            // IDs must begin with GROMMEK_POSE_.
            for (const CharacterPose_SO* pose : poses) EXPECT_EQ(pose->charPoseID.rfind(id + "_POSE_", 0), 0u);
        } else {
            // A tile has no name of its own: its ID must be spelled like its item type, as with
            // COIN.
            EXPECT_EQ(id, EnumName(character->itemType));
            EXPECT_TRUE(poses.empty());
            EXPECT_EQ(character->combatModel, nullptr);
            tiles.insert(character->itemType);
        }
    }
    EXPECT_EQ(rarities.size(), 4u);
    EXPECT_EQ(types.size(), 2u);
    EXPECT_EQ(tiles.size(), 3u);
    EXPECT_EQ(content.characterList.at("ZEPHONAR")->charRarity, CharRarity::ZEPHON);
    EXPECT_EQ(content.characterList.at("GROMMEK")->charType, CharType::KAIJU);
}

namespace {

// The shipped themes: Ogg Vorbis, 44.1 kHz stereo, each over a minute and a half.
TEST(ContentManager, TheThemesAreLongStereoOggVorbisAtFortyFourKilohertz)
{
    engine::HostSettings settings;
    settings.contentRoot = ZEPHON_CONTENT_DIR;
    // LoadClip is static and is handed no engine; this one is constructed for it but never booted.
    engine::Engine e(settings, {});
    for (const char* theme : {"music/menu_theme", "music/combat_theme"}) {
        SCOPED_TRACE(theme);
        const engine::AudioClip* clip = engine::Resources::LoadClip(theme);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->path.ends_with(".ogg"));
        EXPECT_GE(clip->length, 90.0f);
        std::ifstream in(std::filesystem::path(ZEPHON_CONTENT_DIR) / clip->path, std::ios::binary);
        // The first Ogg page normally has a 28-byte header before the Vorbis identification
        // packet, whose sample rate ends 16 bytes in, at byte 44, so 64 bytes are enough.
        std::string head(64, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // The packet opens with the byte 1 and "vorbis", 7 bytes in all, then a 4-byte version.
        // That puts the channel count at offset 11 and the sample rate at 12 to 15.
        const std::size_t id = head.find("\x01vorbis");
        ASSERT_NE(id, std::string::npos);
        EXPECT_EQ(static_cast<unsigned char>(head[id + 11]), 2u); // channels
        std::uint32_t rate = 0;
        // The rate is stored low byte first: 44100 is 44 AC 00 00 in hex, and 0x44 + 0xAC * 256 =
        // 68 + 44032. The cast to unsigned char keeps AC from turning negative where char is
        // signed.
        for (int i = 0; i < 4; ++i) rate |= static_cast<std::uint32_t>(static_cast<unsigned char>(head[id + 12 + static_cast<std::size_t>(i)])) << (8 * i);
        // For scale, 90 seconds of 16-bit stereo at this rate is 90 * 44100 * 4 = 15,876,000
        // bytes, over ten times the limit.
        EXPECT_EQ(rate, 44100u);
        // Small enough for the repository: well under what the PCM would take.
        EXPECT_LT(std::filesystem::file_size(std::filesystem::path(ZEPHON_CONTENT_DIR) / clip->path), 1'500'000u);
    }
}

} // namespace
