// What the photo's camera sees behind the character.
#include "scenes/photo/PhotoBackdrop.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"

namespace game {

void PhotoBackdrop::Show(bool room)
{
    inRoom_ = room;
    const float scale = room ? TABLE_FIGURE_SCALE : 1.0f;
    if (cameraView) {
        cameraView->kind = room ? engine::render::SimulatedPlace::RoomWithTable : engine::render::SimulatedPlace::Outdoors;
        // The character stands at the origin: on the table's top in the room, on the ground
        // outdoors; the floor lies under the table.
        cameraView->tableDistance = 0.0f;
        cameraView->tableTopHeight = 0.0f;
        cameraView->floorHeight = room ? -TABLE_HEIGHT : 0.0f;
        cameraView->transform().SetLocalPosition(cameraPosition * scale);
    }
    if (model) model->SetLocalScale({scale, scale, scale});
    if (placeLabel) placeLabel->text = room ? TO_OUTDOORS_TEXT : TO_ROOM_TEXT;
}

void PhotoBackdrop::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(cameraView);
    map.Remap(model);
    map.Remap(placeLabel);
}

} // namespace game
