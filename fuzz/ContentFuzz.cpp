// Content files: the roster entries, poses and shop entries as the asset store reads them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/resources/Json.h"
#include "game/data/CharacterPose_SO.h"
#include "game/data/Character_SO.h"
#include "game/data/Item_SO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static engine::Engine engine(engine::HostSettings{}, engine::BuildProfile{});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::Character_SO character;
    engine::JsonUtility::FromJson(text, character);
    game::CharacterPose_SO pose;
    engine::JsonUtility::FromJson(text, pose);
    game::Item_SO item;
    engine::JsonUtility::FromJson(text, item);
    return 0;
}
