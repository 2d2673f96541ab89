// Which character each side of the prototype arena plays: the computer always plays the one
// the player does not.
#pragma once

#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "prototype/PrototypeValues.h"

namespace prototype {

class PlayerCharSelect final : public engine::ComponentBase<PlayerCharSelect> {
public:
    engine::GameObject* playerZephonar = nullptr;
    engine::GameObject* playerAlienGrommek = nullptr;
    engine::GameObject* computerZephonar = nullptr;
    engine::GameObject* computerAlienGrommek = nullptr;
    engine::ui::Image* imageCharName = nullptr;
    std::vector<const engine::Sprite*> charSpirteNameList; // name pictures by character value
    int playerChar = CHAR_ZEPHONAR;
    int computerChar = CHAR_GROMMEK;

    // Swaps the two sides' characters and their shown models. The portraits are left as they
    // are: the sides set them only when they start.
    void Arrow();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

} // namespace prototype
