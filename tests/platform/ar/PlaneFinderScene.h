// What the AR tests stand on: a camera above the origin looking down at 45 degrees along +z, a
// plane finder aiming with it, and a frame-stepping driver.
#pragma once

#include <gtest/gtest.h>

#include "ar/ArPlaneFinder.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/VectorNear.h"

namespace ar::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

struct PlaneFinderScene {
    engine::Engine engine{{}, {}};
    engine::HeadlessDriver driver{engine, kFrame};
    engine::GameObject& camera = engine.CreateObject("Camera");
    engine::GameObject& finderObject = engine.CreateObject("PlaneFinder");
    ArPlaneFinder& finder = finderObject.AddComponent<ArPlaneFinder>();

    explicit PlaneFinderScene(float scanTime)
    {
        camera.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        camera.transform().SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
        finder.camera = &camera.transform();
        finder.scanTime = scanTime;
    }
};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) { testsupport::ExpectNear(actual, expected, 1e-3f); }

} // namespace ar::testing
