// The engine's asset store: data assets loaded by resource folder from the content root, and
// sprites, clips and model templates by name. Assets live as long as the store.
//
// A data asset is a JSON file `<folder>/<name>.json` whose "type" key names its asset type;
// the other keys fill its fields by name. Loading a folder takes the files directly in it,
// in file-name order; a malformed file is reported in the log with its path and skipped.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Sprite.h"

namespace engine {

class GameObject;

class DataAsset {
public:
    virtual ~DataAsset() = default;
    std::string name; // the file's stem
};

class AssetStore {
public:
    explicit AssetStore(std::filesystem::path contentRoot);
    ~AssetStore();

    const std::filesystem::path& contentRoot() const { return root_; }

    // Every asset of type T directly in folder ("Character/"), in file-name order. T has a
    // static `kAssetType` naming its "type" and is read with from_json.
    template <class T>
    std::vector<const T*> LoadAll(std::string_view folder)
    {
        std::vector<const T*> out;
        for (const auto& file : ListJson(folder)) {
            const DataAsset* asset = Load(file, T::kAssetType, [](const nlohmann::json& j) -> std::unique_ptr<DataAsset> {
                auto record = std::make_unique<T>();
                from_json(j, *record);
                return record;
            });
            if (asset) out.push_back(static_cast<const T*>(asset));
        }
        return out;
    }

    const Sprite* LoadSprite(std::string_view name);
    const AudioClip* LoadClip(std::string_view name);

    using PrefabBuilder = std::function<std::unique_ptr<GameObject>()>;
    // Makes a model template known by name; it is built on first use.
    void RegisterPrefab(std::string name, PrefabBuilder builder);
    // The template by name; null (and a log line) when no builder has that name.
    const GameObject* Prefab(std::string_view name);
    // A template built here and handed to the store, so references to it outlive the caller.
    const GameObject* Keep(std::unique_ptr<GameObject> prefab);

private:
    using Reader = std::unique_ptr<DataAsset> (*)(const nlohmann::json&);
    std::vector<std::filesystem::path> ListJson(std::string_view folder) const;
    const DataAsset* Load(const std::filesystem::path& file, std::string_view type, Reader reader);

    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets_;
    std::map<std::string, std::string, std::less<>> typeOfFile_; // files read, by path: their "type"
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, PrefabBuilder, std::less<>> builders_;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> prefabs_;
    std::vector<std::unique_ptr<GameObject>> kept_;
};

// The current engine's store, in the words of the game.
struct Resources {
    template <class T>
    static std::vector<const T*> LoadAll(std::string_view folder);
    static const Sprite* LoadSprite(std::string_view name);
    static const AudioClip* LoadClip(std::string_view name);
    static const GameObject* Prefab(std::string_view name);
};

// Asset fields that name other assets: a JSON string names a sprite, clip or template; null
// or an absent key leaves the field empty.
void from_json(const nlohmann::json& j, const Sprite*& sprite);
void from_json(const nlohmann::json& j, const AudioClip*& clip);
void from_json(const nlohmann::json& j, const GameObject*& prefab);
void to_json(nlohmann::json& j, const Sprite* sprite);
void to_json(nlohmann::json& j, const AudioClip* clip);
void to_json(nlohmann::json& j, const GameObject* prefab);

} // namespace engine
