// What the phone's camera sees behind the character in the photo scene: a room, with the
// character standing on the table as a figure, or the outdoors, with the character life-size on
// the grass. The character's picture stays the same size on the screen in both: the room shrinks
// the character and brings the camera closer by the same factor, so only the world around it
// changes its scale.
#pragma once

#include "engine/math/Vector.h"
#include "engine/render/SimulatedCameraView.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Label.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class PhotoBackdrop final : public engine::ComponentBase<PhotoBackdrop> {
public:
    // The button's caption names the place a tap goes to.
    static constexpr const char* TO_OUTDOORS_TEXT = "OUTDOORS";
    static constexpr const char* TO_ROOM_TEXT = "ROOM";
    // The character on the table: a figure of about a tenth of its own size.
    static constexpr float TABLE_FIGURE_SCALE = 0.1f;
    // How high the table's top stands over the room's floor, metres.
    static constexpr float TABLE_HEIGHT = 0.75f;

    engine::render::SimulatedCameraView* cameraView = nullptr; // on the photo's camera
    engine::Transform* model = nullptr;                         // the character's container
    engine::ui::Label* placeLabel = nullptr;                    // the switch's caption
    engine::Vector3 cameraPosition;                             // where the camera stands for a life-size character

    // Puts the camera in the room (true) or outdoors (false).
    void Show(bool room);
    // Bound to the switch: the other place.
    void SwitchPlace_Click() { Show(!inRoom_); }
    bool inRoom() const { return inRoom_; }

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override { Show(inRoom_); }

private:
    bool inRoom_ = true;
};

} // namespace game
