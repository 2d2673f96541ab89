// Steps an engine without a window: a number of frames, a span of game time, or until a
// condition holds.
#pragma once

#include <functional>

#include "engine/core/Engine.h"

namespace engine {

class HeadlessDriver {
public:
    explicit HeadlessDriver(Engine& engine, float frameStep = 1.0f / 60.0f)
        : engine_(engine)
        , step_(frameStep)
    {
    }

    float frameStep() const { return step_; }
    void StepFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) engine_.Step(step_);
    }
    // Steps until at least `seconds` of game time have passed.
    void RunFor(double seconds)
    {
        // Float frame steps sum a hair short of round spans; allow the waits' tolerance.
        const double end = engine_.time() + seconds - 1e-6;
        while (engine_.time() < end) engine_.Step(step_);
    }
    // Steps until the condition holds (checked before each frame) or the time limit passes.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds)
    {
        const double end = engine_.time() + maxSeconds;
        while (!condition()) {
            if (engine_.time() >= end) return false;
            engine_.Step(step_);
        }
        return true;
    }

private:
    Engine& engine_;
    float step_;
};

} // namespace engine
