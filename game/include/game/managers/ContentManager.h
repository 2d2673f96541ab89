// The game's roster: every character and shop tile with its poses, loaded once from the
// shipped data assets and read by the menu and combat scenes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/common/ManagerBase.h"
#include "game/common/OrderedMap.h"
#include "game/data/CharacterPose_SO.h"
#include "game/data/Character_SO.h"
#include "game/managers/ManagerStartup.h"

namespace game {

class ContentManager final : public ManagerBase<ContentManager> {
public:
    static constexpr std::string_view kObjectName = "ContentManager";

    // By charID, in roster order (ascending `order`, ties in load order). The assets belong to
    // the engine's asset store.
    OrderedMap<std::string, const Character_SO*> characterList;
    // By charID, each entry's poses from its own folder, in load order; every entry has a list.
    OrderedMap<std::string, std::vector<const CharacterPose_SO*>> characterPoseList;

    void Initialized() override;
    // Loads the roster and the pose lists; run once, when the manager first starts.
    void LoadCharacter();

protected:
    // The manager's object exists before the first scene, so its Start comes before the Start of
    // every component of that scene, in the first frame: the roster is there when views start.
    void Start() override;

private:
    friend void RegisterManagerStartupHooks(engine::Engine& engine);
    static void Init();
};

} // namespace game
