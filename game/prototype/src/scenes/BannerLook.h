// Dresses the end banner for what it says: the victory ribbon for "VICTORY", the defeat ribbon
// for "DEFEAT", each with a word colour that reads on it.
#pragma once

#include <string>

#include "engine/math/Vector.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace prototype {

class BannerLook final : public engine::ComponentBase<BannerLook> {
public:
    static inline const std::string VICTORY_TEXT = "VICTORY";

    engine::ui::Image* ribbon = nullptr;
    engine::ui::Label* text = nullptr;
    const engine::Sprite* victorySprite = nullptr;
    const engine::Sprite* defeatSprite = nullptr;
    engine::Color victoryTextColor{0.32f, 0.18f, 0.02f, 1.0f};
    engine::Color defeatTextColor{0.96f, 0.86f, 0.86f, 1.0f};

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void OnEnable() override { Refresh(); }
    void Update(float) override { Refresh(); }

private:
    void Refresh();
};

} // namespace prototype
