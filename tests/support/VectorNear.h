// Compares vectors component by component within a tolerance, naming both vectors when one
// component is off, for tests whose results come out of float arithmetic.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Vector.h"

namespace testsupport {

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

} // namespace testsupport
