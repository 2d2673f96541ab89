// Rotations: Euler angles in degrees (z, then x, then y), composition and turning vectors.
#include <gtest/gtest.h>

#include "tests/support/VectorNear.h"
#include "engine/math/Quaternion.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {
// How far a vector turned by one or two float rotations may land from the exact answer.
constexpr float kTurned = 1e-3f;
} // namespace

TEST(Quaternion, EulerAnglesReadBackWhatEulerWasGiven)
{
    for (const Vector3 angles : {Vector3{0, 0, 0}, Vector3{30, 45, 60}, Vector3{10, 200, 350}, Vector3{80, 0, 15}, Vector3{300, 120, 270}}) {
        SCOPED_TRACE(::testing::Message() << angles);
        const Quaternion q = Quaternion::Euler(angles.x, angles.y, angles.z);
        ExpectNear(q.EulerAngles(), angles, 0.01f);
    }
}

TEST(Quaternion, EulerTurnsAboutZThenXThenY)
{
    const Quaternion q = Quaternion::Euler(90, 90, 0);
    // x first: +z goes to -y; then y leaves -y where it is.
    ExpectNear(q * Vector3{0, 0, 1}, {0, -1, 0}, kTurned);
    const Quaternion r = Quaternion::Euler(0, 90, 90);
    // z first: +x goes to +y; the yaw leaves +y alone.
    ExpectNear(r * Vector3{1, 0, 0}, {0, 1, 0}, kTurned);
}

TEST(Quaternion, InverseUndoesAndAngleMeasuresTheTurnBetween)
{
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    ExpectNear(q.Inverse() * (q * Vector3{1, 2, 3}), {1, 2, 3}, kTurned);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(90, {0, 1, 0})), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(q, q), 0.0f, 0.05f);
    EXPECT_EQ(Quaternion::AngleAxis(45, {0, 0, 0}).w, 1.0f);
}
