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

namespace game {

void RegisterManagerStartupHooks(engine::Engine& engine);

class ContentManager final : public ManagerBase<ContentManager> {
public:
    static constexpr std::string_view kObjectName = "ContentManager";

    // By charID, in roster order (ascending `order`, ties in load order).
    OrderedMap<std::string, const Character_SO*> characterList;
    OrderedMap<std::string, std::vector<const CharacterPose_SO*>> characterPoseList;

    void Initialized() override;
    void LoadCharacter();

protected:
    void Start() override;

private:
    friend void RegisterManagerStartupHooks(engine::Engine& engine);
    static void Init();
};

} // namespace game
