// The prototype's title screen: its start button leads into the arena.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace prototype {

class TitleMenu final : public engine::ComponentBase<TitleMenu> {
public:
    std::string arenaScene; // the scene the start button loads

    // Loads the arena once the frame ends.
    void EnterArena();
};

} // namespace prototype
