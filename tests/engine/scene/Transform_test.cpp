// Placement: local and world position, scale, rotation about the object's own axes.
#include <gtest/gtest.h>

#include "../Probe.h"
#include "tests/support/VectorNear.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {
// How far a point placed through a few parents may land from the exact answer.
constexpr float kPlaced = 1e-4f;
} // namespace

TEST(Transform, WorldPositionComposesTheParentsPlacement)
{
    Engine e({}, {});
    auto& parent = GameObject::Create("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    auto& child = GameObject::Create("child", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    // Turned 90 degrees about y, local +x points along world -z; scaled twice.
    ExpectNear(child.transform().position(), {10, 0, -2}, kPlaced);
    EXPECT_EQ(child.transform().localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(child.transform().parent(), &parent.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(Transform, SetPositionUnderAScaledTurnedParentLandsOnTheWorldPoint)
{
    Engine e({}, {});
    auto& grand = GameObject::Create("grand");
    grand.transform().SetLocalPosition({0, 5, 0});
    grand.transform().SetLocalScale({3, 3, 3});
    grand.transform().SetLocalEulerAngles({0, 0, 45});
    auto& parent = GameObject::Create("parent", &grand);
    parent.transform().SetLocalPosition({1, 1, 0});
    parent.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    parent.transform().SetLocalEulerAngles({30, 60, 0});
    auto& child = GameObject::Create("child", &parent);

    for (const Vector3 target : {Vector3{4, -2, 7}, Vector3{0, 0, 0}, Vector3{-1.5f, 3, 0.25f}}) {
        child.transform().SetPosition(target);
        ExpectNear(child.transform().position(), target, kPlaced);
    }
    auto& root = GameObject::Create("root");
    root.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(root.transform().localPosition(), (Vector3{1, 2, 3}));
}

TEST(Transform, SetPositionUnderANonUniformScaleWithoutTurns)
{
    Engine e({}, {});
    auto& parent = GameObject::Create("parent");
    parent.transform().SetLocalPosition({1, 1, 1});
    parent.transform().SetLocalScale({2, 4, 0.5f});
    auto& child = GameObject::Create("child", &parent);
    child.transform().SetPosition({3, 5, 2});
    ExpectNear(child.transform().localPosition(), {1, 1, 2}, kPlaced);
    ExpectNear(child.transform().position(), {3, 5, 2}, kPlaced);
}

TEST(Transform, RotateTurnsAboutTheObjectsOwnAxes)
{
    Engine e({}, {});
    auto& o = GameObject::Create("o");
    o.transform().SetLocalEulerAngles({0, 90, 0});
    o.transform().Rotate({30, 0, 0});
    // Pitching about the own x axis (world -z after the yaw) tips forward down along world +x;
    // about the world x axis it would have stayed level at +x.
    ExpectNear(o.transform().rotation() * Vector3{0, 0, 1}, {0.8660254f, -0.5f, 0}, kPlaced);
    ExpectNear(o.transform().localEulerAngles(), {30, 90, 0}, 0.01f);

    auto& spinner = GameObject::Create("spinner");
    for (int i = 0; i < 4; ++i) spinner.transform().Rotate({0, 0, 90});
    EXPECT_NEAR(Quaternion::Angle(spinner.transform().localRotation(), Quaternion::Identity()), 0.0f, 0.05f);
}

TEST(Transform, TransformPointAppliesScaleThenTurnThenOffset)
{
    Engine e({}, {});
    auto& o = GameObject::Create("o");
    o.transform().SetLocalPosition({1, 0, 0});
    o.transform().SetLocalScale({2, 2, 2});
    o.transform().SetLocalEulerAngles({0, 0, 90});
    ExpectNear(o.transform().TransformPoint({1, 0, 0}), {1, 2, 0}, kPlaced);
}
