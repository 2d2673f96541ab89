// Loading the roster from "Character/" and each entry's poses from its own folder.
#include "game/managers/ContentManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "game/common/CommonData.h"

namespace game {

namespace {

// A charID names the entry's pose folder, so it must be one plain folder name: an empty id or
// "." would read the poses lying in "Character/" itself, a slash another folder.
bool IsFolderName(const std::string& charID)
{
    return !charID.empty() && charID != "." && charID != ".." && charID.find_first_of("/\\") == std::string::npos;
}

} // namespace

void ContentManager::Init() { Get(); }

void ContentManager::Initialized() { engine::Debug::Log(gameObject().name()); }

void ContentManager::Start() { LoadCharacter(); }

void ContentManager::LoadCharacter()
{
    const std::string& root = CommonData::PathSetup::CHARACTER_PATH;
    std::vector<const Character_SO*> loaded = engine::Resources::LoadAll<Character_SO>(root);
    std::stable_sort(loaded.begin(), loaded.end(),
        [](const Character_SO* a, const Character_SO* b) { return a->order < b->order; });

    characterList.clear();
    characterPoseList.clear();
    for (const Character_SO* character : loaded) {
        if (!IsFolderName(character->charID)) {
            engine::Debug::LogError(fmt::format(
                "LoadCharacter: {0}{1}.json has no usable charID ('{2}'), skipped", root, character->name, character->charID));
            continue;
        }
        // The maps hold one entry per charID: the first in roster order wins.
        if (characterList.contains(character->charID)) {
            engine::Debug::LogError(fmt::format(
                "LoadCharacter: {0}{1}.json repeats the charID {2}, skipped", root, character->name, character->charID));
            continue;
        }
        characterList.Add(character->charID, character);
        std::vector<const CharacterPose_SO*> poses
            = engine::Resources::LoadAll<CharacterPose_SO>(root + character->charID + "/");
        const std::size_t poseCount = poses.size();
        characterPoseList.Add(character->charID, std::move(poses));
        engine::Debug::Log(fmt::format("LoadCharacter: {0} {1}", character->charID, poseCount));
    }
}

} // namespace game
