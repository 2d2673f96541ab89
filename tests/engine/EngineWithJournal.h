// The world most engine tests start from: an engine of their own, with no settings and no
// scenes, and a journal for their probes. The journal outlives the engine, so the calls made
// as the engine goes are still written down.
#pragma once

#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Engine.h"

namespace enginetest {

class EngineWithJournal : public ::testing::Test {
protected:
    Journal j;
    engine::Engine e{{}, {}};
};

} // namespace enginetest
