/*
 * Keeps a scene's shared resources under one owner: data assets read from JSON, sprite and clip
 * records, and object templates. Each lookup by file or name first tries its map, makes the entry
 * on a miss and hands out a plain pointer to an object the store still owns. The Resources
 * functions and the JSON conversions at the end go to the current engine's store, so a field
 * holding a name becomes a pointer into that store. They need an engine on the calling thread,
 * since Engine::Current throws without one.
 */
#include "engine/resources/AssetStore.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

AssetStore::AssetStore(std::filesystem::path contentRoot)
    : root_(std::move(contentRoot))
{
}

AssetStore::~AssetStore() = default;

// Looks in the folder itself, not in its subfolders; a folder that does not exist gives an empty
// list.
std::vector<std::filesystem::path> AssetStore::ListJson(std::string_view folder) const
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const auto dir = root_ / std::filesystem::path(folder);
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no fixed order, so sorting gives the same list on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Returns null both for a file of another type, silently, and for a malformed one, with an error
// in the log.
const DataAsset* AssetStore::Load(const std::filesystem::path& file, std::string_view type, Reader reader)
{
    // Normalising makes "a/./b.json" and "a/b.json" share one entry. It works on the text of the
    // path alone and does not follow links.
    const std::string key = file.lexically_normal().string();
    if (auto it = typeOfFile_.find(key); it != typeOfFile_.end()) {
        if (it->second != type) return nullptr;
        if (auto asset = assets_.find(key); asset != assets_.end()) return asset->second.get();
        // First met while loading another type: only its type was kept; read it now.
    }
    const auto relative = file.lexically_relative(root_).generic_string();
    std::ifstream in(file);
    std::stringstream text;
    // A file that cannot be opened leaves the text empty; the parser rejects that, so it is
    // reported below as malformed.
    text << in.rdbuf();
    try {
        const auto json = nlohmann::json::parse(text.str());
        if (!json.is_object() || !json.contains("type") || !json["type"].is_string())
            throw std::runtime_error("expected an object with a \"type\" text");
        const std::string fileType = json["type"].get<std::string>();
        // Noted before the type check, so the next request for a wrong type is answered without
        // opening the file.
        typeOfFile_[key] = fileType;
        if (fileType != type) return nullptr;
        std::unique_ptr<DataAsset> asset = reader(json);
        asset->name = file.stem().string();
        const DataAsset* ref = asset.get();
        assets_[key] = std::move(asset);
        return ref;
    } catch (const std::exception& e) {
        // This also replaces the type noted above when the reader throws, so later requests stop
        // at the type comparison instead of parsing again.
        typeOfFile_[key] = std::string(); // reported once
        Debug::LogError("Malformed data asset " + relative + ": " + e.what());
        return nullptr;
    }
}

// Does not look for the image file, so a name without one still gets a Sprite and the result is
// not null.
const Sprite* AssetStore::LoadSprite(std::string_view name)
{
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    auto sprite = std::make_unique<Sprite>(Sprite{std::string(name), "sprites/" + std::string(name) + ".png"});
    const Sprite* ref = sprite.get();
    sprites_.emplace(std::string(name), std::move(sprite));
    return ref;
}

namespace {
// The length of a PCM WAV file in seconds; 0 when the file is missing or not a WAV.
float WavLength(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0.0f;
    char header[12];
    if (!in.read(header, 12) || std::string_view(header, 4) != "RIFF" || std::string_view(header + 8, 4) != "WAVE") return 0.0f;
    std::uint32_t byteRate = 0;
    char chunk[8];
    while (in.read(chunk, 8)) {
        std::uint32_t size = 0;
        // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
        // otherwise spread its sign over the higher bits. Bytes 10 B1 02 00 give 176400.
        for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(static_cast<unsigned char>(chunk[4 + i])) << (8 * i);
        const std::string_view id(chunk, 4);
        if (id == "fmt ") {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0.0f;
            for (int i = 0; i < 4; ++i) byteRate |= static_cast<std::uint32_t>(static_cast<unsigned char>(fmt[8 + i])) << (8 * i);
            in.seekg(size - 16, std::ios::cur);
        } else if (id == "data") {
            // With 176400 bytes of data at 88200 bytes a second the clip lasts 2 seconds. A data
            // chunk met before the format chunk has no rate yet and gives 0.
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0.0f;
        } else {
            // Chunks start at even offsets, so one of 5 bytes is followed by a padding byte and 6
            // are skipped.
            in.seekg(size + (size & 1u), std::ios::cur);
        }
    }
    return 0.0f;
}

// The first byte is the lowest: 44 AC 00 00 reads as 44100. The result holds at most 8 bytes, so
// count must not exceed 8.
std::uint64_t LittleEndian(const unsigned char* bytes, int count)
{
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return v;
}

// The length of an Ogg Vorbis file in seconds: the last page's sample position over the rate of
// the identification header; 0 when the file is missing or not Ogg Vorbis.
float OggVorbisLength(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0.0f;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The identification header: packet type 1, "vorbis", version (4), channels (1), rate (4).
    const std::size_t id = data.find("\x01vorbis");
    if (!data.starts_with("OggS") || id == std::string::npos || id + 16 > data.size()) return 0.0f;
    // The rate lies 12 bytes in: 1 for the packet type, 6 for "vorbis", 4 for the version and 1
    // for the channels.
    const auto rate = static_cast<std::uint32_t>(LittleEndian(bytes + id + 12, 4));
    // The granule position of the last page: the number of samples up to its end. The pages are
    // walked by their own lengths, so audio data that happens to read "OggS" is never taken
    // for a page.
    std::uint64_t samples = 0;
    std::size_t page = 0;
    while (page + 27 <= data.size() && data.compare(page, 4, "OggS") == 0) {
        const std::uint64_t granule = LittleEndian(bytes + page + 6, 8);
        if (granule != ~std::uint64_t{0}) samples = granule; // a page where no packet ends has none
        const std::size_t segments = bytes[page + 26];
        // A file cut off inside this table ends the walk, keeping the last position read.
        if (page + 27 + segments > data.size()) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += bytes[page + 27 + i];
        // The header is 27 bytes, then comes one length byte per segment, then the segments. Two
        // segments of 255 and 45 bytes make a page of 27 + 2 + 300 = 329 bytes.
        page += 27 + segments + body;
    }
    if (rate == 0) return 0.0f;
    // Divided as double because float counts exactly only up to 16777216 samples, little more than
    // six minutes at 44100 a second.
    return static_cast<float>(static_cast<double>(samples) / rate);
}
} // namespace

const AudioClip* AssetStore::LoadClip(std::string_view name)
{
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    // Long music is kept compressed as Ogg Vorbis; everything else is WAV.
    const std::string ogg = "sounds/" + std::string(name) + ".ogg";
    std::error_code ec;
    // The Ogg file wins when both exist. With neither, the clip is still made and kept, with the
    // WAV path and a length of 0.
    if (std::filesystem::exists(root_ / ogg, ec)) {
        clip->path = ogg;
        clip->length = OggVorbisLength(root_ / clip->path);
    } else {
        clip->path = "sounds/" + std::string(name) + ".wav";
        clip->length = WavLength(root_ / clip->path);
    }
    const AudioClip* ref = clip.get();
    clips_.emplace(std::string(name), std::move(clip));
    return ref;
}

// Registering a name again replaces its builder, but a template already built from the old one
// stays in use.
void AssetStore::RegisterPrefab(std::string name, PrefabBuilder builder) { builders_[std::move(name)] = std::move(builder); }

const GameObject* AssetStore::Prefab(std::string_view name)
{
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second.get();
    auto builder = builders_.find(name);
    if (builder == builders_.end()) {
        Debug::LogError("No model template named '" + std::string(name) + "'");
        return nullptr;
    }
    // Built on the first request only. A failed lookup is not remembered, so a name registered
    // later can still be found.
    std::unique_ptr<GameObject> prefab = builder->second();
    const GameObject* ref = prefab.get();
    prefabs_.emplace(std::string(name), std::move(prefab));
    return ref;
}

// For templates without a name to look up. The object stays at its address while the list grows,
// so the returned pointer holds.
const GameObject* AssetStore::Keep(std::unique_ptr<GameObject> prefab)
{
    kept_.push_back(std::move(prefab));
    return kept_.back().get();
}

const Sprite* Resources::LoadSprite(std::string_view name) { return Engine::Current().assets().LoadSprite(name); }
const AudioClip* Resources::LoadClip(std::string_view name) { return Engine::Current().assets().LoadClip(name); }
const GameObject* Resources::Prefab(std::string_view name) { return Engine::Current().assets().Prefab(name); }

void from_json(const nlohmann::json& j, const Sprite*& sprite)
{
    sprite = j.is_null() ? nullptr : Resources::LoadSprite(j.get<std::string>());
}

void from_json(const nlohmann::json& j, const AudioClip*& clip)
{
    clip = j.is_null() ? nullptr : Resources::LoadClip(j.get<std::string>());
}

void from_json(const nlohmann::json& j, const GameObject*& prefab)
{
    if (j.is_null()) {
        prefab = nullptr;
        return;
    }
    const auto name = j.get<std::string>();
    prefab = Resources::Prefab(name);
    // An unknown template is an error, unlike a sprite or clip without a file. Thrown inside a
    // reader, it makes Load reject the whole asset.
    if (!prefab) throw std::runtime_error("no model template named '" + name + "'");
}

// Writes the name alone, which from_json resolves again; a null pointer becomes a JSON null and
// comes back as null.
void to_json(nlohmann::json& j, const Sprite* sprite) { j = sprite ? nlohmann::json(sprite->name) : nlohmann::json(); }
void to_json(nlohmann::json& j, const AudioClip* clip) { j = clip ? nlohmann::json(clip->name) : nlohmann::json(); }
void to_json(nlohmann::json& j, const GameObject* prefab) { j = prefab ? nlohmann::json(prefab->name()) : nlohmann::json(); }

} // namespace engine
