// Data assets by resource folder: typed by "type", named by file stem, bad files reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "../Probe.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "engine/resources/Json.h"
#include "tests/support/TempDirectory.h"

namespace assettest {

struct CharacterData final : engine::DataAsset {
    // Matched against a file's "type", which is how one folder can hold assets of several kinds.
    static constexpr const char* kAssetType = "CharacterData";
    std::string charName;
    int hp = 100;
    const engine::Sprite* portrait = nullptr;
};
// Names the members filled from JSON keys. A key that is absent leaves the default above, and the
// asset's name is not listed since it comes from the file stem.
ZE_JSON_FIELDS(CharacterData, charName, hp, portrait)

struct WeaponData final : engine::DataAsset {
    static constexpr const char* kAssetType = "WeaponData";
    int damage = 0;
    const engine::GameObject* model = nullptr;
};
ZE_JSON_FIELDS(WeaponData, damage, model)

} // namespace assettest

using namespace engine;
using assettest::CharacterData;
using assettest::WeaponData;

namespace {
// Worked out from this source file's path, so the fixtures are found whatever the working
// directory, provided the compiler was given an absolute path.
std::string FixtureRoot() { return (std::filesystem::path(__FILE__).parent_path() / "fixtures").string(); }

struct World {
    Engine engine{[] {
        HostSettings s;
        s.contentRoot = FixtureRoot();
        return s;
    }(), {}};
    MemoryLogSink log;
    World() { engine.log().AddSink(log); }
};

// Takes a list of pointers to any asset type that has a name, so one helper serves characters and
// weapons.
std::vector<std::string> Names(const auto& assets)
{
    std::vector<std::string> out;
    for (const auto* a : assets) out.push_back(a->name);
    return out;
}
} // namespace

TEST(AssetStore, LoadsTheAssetsOfATypeDirectlyInTheFolderInFileNameOrder)
{
    World w;
    const auto characters = Resources::LoadAll<CharacterData>("Character/");
    EXPECT_EQ(Names(characters), (std::vector<std::string>{"ruby", "zed"}));
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[1]->charName, "Zed");
    EXPECT_EQ(characters[1]->hp, 120);
    ASSERT_NE(characters[1]->portrait, nullptr);
    EXPECT_EQ(characters[1]->portrait->path, "sprites/avatars/zed.png");
    // Absent keys keep the defaults; unknown keys are ignored.
    EXPECT_EQ(characters[0]->hp, 100);
    EXPECT_EQ(characters[0]->portrait, nullptr);

    // The same folder asked for another type gives other files, and its name works with or without
    // the trailing slash.
    EXPECT_EQ(Names(Resources::LoadAll<WeaponData>("Character")), (std::vector<std::string>{"blade"}));
}

TEST(AssetStore, MalformedAssetsAreReportedWithTheirPathAndSkipped)
{
    World w;
    const auto characters = Resources::LoadAll<CharacterData>("Character");
    EXPECT_EQ(characters.size(), 2u);
    EXPECT_TRUE(w.log.Contains("Malformed data asset Character/broken.json"));
    EXPECT_TRUE(w.log.Contains("Malformed data asset Character/wrongtype.json"));
    EXPECT_TRUE(w.log.Contains("Malformed data asset Character/untyped.json"));
    // Too large for a 32-bit integer (at most 2147483647), the value makes the whole asset
    // malformed instead of being cut to fit.
    EXPECT_TRUE(w.log.Contains("Malformed data asset Character/huge.json: hp: 1e+35 is out of range for a 32-bit integer"));
    for (const auto& line : w.log.lines()) EXPECT_EQ(line.level, LogLevel::Error);

    // Read once: a second load neither reports again nor makes new records.
    const auto before = w.log.lines().size();
    const auto again = Resources::LoadAll<CharacterData>("Character");
    // The lists hold pointers, so equality means the same records and not just equal contents.
    EXPECT_EQ(again, characters);
    EXPECT_EQ(w.log.lines().size(), before);
}

TEST(AssetStore, AModelTemplateIsBuiltOnFirstUseAndAMissingOneMakesTheAssetMalformed)
{
    World w;
    int builds = 0;
    // Registered before the load, because loading a weapon resolves its model by name. The builder
    // runs when the template is first needed, and builds counts its runs.
    w.engine.assets().RegisterPrefab("AxeModel", [&] {
        ++builds;
        return GameObject::CreateDetached("Axe");
    });
    const auto weapons = Resources::LoadAll<WeaponData>("Weapon");
    ASSERT_EQ(Names(weapons), (std::vector<std::string>{"axe"}));
    ASSERT_NE(weapons[0]->model, nullptr);
    EXPECT_EQ(weapons[0]->model->name(), "Axe");
    EXPECT_EQ(Resources::Prefab("AxeModel"), weapons[0]->model);
    // The asset and the direct lookup both used the template, yet it was built once.
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(w.log.Contains("Malformed data asset Weapon/ghost.json"));
    EXPECT_EQ(Resources::Prefab("Nope"), nullptr);
    EXPECT_TRUE(w.log.Contains("No model template named 'Nope'"));
}

TEST(AssetStore, AMissingFolderOrRootGivesNothing)
{
    World w;
    EXPECT_TRUE(Resources::LoadAll<CharacterData>("Nowhere").empty());
    // Now the newest engine, so Resources asks it and not w. It has no content root, and Character
    // gives nothing although the fixtures hold that folder.
    Engine other({}, {});
    EXPECT_TRUE(Resources::LoadAll<CharacterData>("Character").empty());
}

TEST(AssetStore, ClipsKnowTheirLengthFromTheWaveFile)
{
    const testsupport::TempDirectory folder("zephon-asset-clip");
    ASSERT_TRUE(folder.ok());
    const auto& root = folder.path();
    std::filesystem::create_directories(root / "sounds");
    {
        // 8 kHz mono 16-bit: 16000 bytes a second; half a second of silence.
        std::ofstream out(root / "sounds" / "beep.wav", std::ios::binary);
        // Low byte first, as RIFF wants: 8000 is 0x1F40 and goes out as 40 1F 00 00.
        auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
        auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
        // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8
        // for the data header make 36, plus 8000 of samples.
        out.write("RIFF", 4); u32(36 + 8000); out.write("WAVE", 4);
        out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
        out.write("data", 4); u32(8000);
        out.write(std::string(8000, '\0').data(), 8000);
    }
    HostSettings s;
    s.contentRoot = root.string();
    Engine e(s, {});
    const AudioClip* clip = Resources::LoadClip("beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path, "sounds/beep.wav");
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(Resources::LoadClip("beep"), clip);
    // An unknown clip gives a record of length 0 rather than null.
    EXPECT_EQ(Resources::LoadClip("missing")->length, 0.0f);
}

// An Ogg page: the capture pattern, the granule position, one segment table entry per packet.
std::string OggPage(std::uint64_t granule, const std::vector<std::string>& packets)
{
    std::string page = "OggS";
    page += '\0';
    page += '\0';
    for (int i = 0; i < 8; ++i) page += static_cast<char>((granule >> (8 * i)) & 0xff);
    page += std::string(12, '\0'); // serial, sequence, checksum: not read for the length
    page += static_cast<char>(packets.size());
    // One entry per packet holds for packets under 255 bytes; in Ogg an entry of 255 means that
    // the packet goes on in the next entry.
    for (const auto& p : packets) page += static_cast<char>(p.size());
    for (const auto& p : packets) page += p;
    return page;
}

TEST(AssetStore, LongMusicIsReadAsOggVorbisWithItsLengthFromTheLastPage)
{
    const testsupport::TempDirectory folder("zephon-asset-ogg");
    ASSERT_TRUE(folder.ok());
    const auto& root = folder.path();
    std::filesystem::create_directories(root / "sounds" / "music");
    {
        // 44.1 kHz stereo; 3 s in, the last page says 132300 samples. A packet that happens to
        // hold "OggS" is audio, not a page.
        std::string id = "\x01vorbis";
        id += std::string(4, '\0');
        id += '\x02';
        for (int i = 0; i < 4; ++i) id += static_cast<char>((44100u >> (8 * i)) & 0xff);
        id += std::string(14, '\0');
        std::ofstream out(root / "sounds" / "music" / "theme.ogg", std::ios::binary);
        // The length is the last granule over the sample rate: 132300 / 44100 = 3 s. Stopping at
        // the middle page would give 1 s. The id header comes first, as it carries the rate.
        out << OggPage(0, {id}) << OggPage(44100, {"audio OggS audio"}) << OggPage(132300, {"end"});
        // The older WAV beside it is not the one played.
        std::ofstream(root / "sounds" / "music" / "theme.wav", std::ios::binary) << "RIFF";
    }
    HostSettings s;
    s.contentRoot = root.string();
    Engine e(s, {});
    const AudioClip* clip = Resources::LoadClip("music/theme");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path, "sounds/music/theme.ogg");
    EXPECT_FLOAT_EQ(clip->length, 3.0f);
}
