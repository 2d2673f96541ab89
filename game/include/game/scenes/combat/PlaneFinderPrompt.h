// The deploy panel's word to the player about the AR scan: what to do while no surface has been
// found, and that deploying is possible once one has. The deploy button waits for the surface,
// so the fighters never stand on nothing.
#pragma once

#include <string>

#include "ar/ArPlaneFinder.h"
#include "engine/render/PlaneFinderVisual.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class PlaneFinderPrompt final : public engine::ComponentBase<PlaneFinderPrompt> {
public:
    static inline const std::string SCANNING_TEXT = "Move your phone slowly to find a surface";
    static inline const std::string FOUND_TEXT = "Surface found. Tap Deploy!";

    ar::ArPlaneFinder* planeFinder = nullptr;
    engine::ui::Label* label = nullptr;
    engine::ui::Button* deployButton = nullptr;
    engine::render::PlaneFinderVisual* visual = nullptr; // what the host draws of the scan; optional

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override { Refresh(); }
    void Update(float) override { Refresh(); }

private:
    void Refresh();
};

} // namespace game
