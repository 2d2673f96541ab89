// Marks the scene's AR camera: on the desktop there is no real camera feed, so the host draws
// a simulated view of a place behind the 3D world, in world space, so that anchored models sit
// in it as they would in the camera image.
#pragma once

#include "engine/scene/Component.h"

namespace engine::render {

enum class SimulatedPlace {
    RoomWithTable, // a room with a table; its top is the table-top arena's plane
    Outdoors,      // open ground under the sky, hills and trees in the distance; the ground at
                   // floorHeight is the life-size arena's plane, kept clear around the arena
};

class SimulatedCameraView final : public ComponentBase<SimulatedCameraView> {
public:
    SimulatedPlace kind = SimulatedPlace::RoomWithTable;
    float tableTopHeight = 0.0f; // world y of the table top
    float floorHeight = -0.75f;  // world y of the floor (the life-size arena's plane)
    float tableWidth = 1.6f;     // along x
    float tableDepth = 1.0f;     // along z
    float tableDistance = 1.2f;  // world z of the table's centre (outdoors: the arena's spot)
};

} // namespace engine::render
