#include "player/render/WorldMatrix.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace player {
namespace {

struct Placement {
    engine::Vector3 position;
    engine::Vector3 euler;
    engine::Vector3 scale;
};

// The world matrix of the deepest object, composed from the root down as the renderer does it.
WorldMatrix Compose(const engine::Transform& t)
{
    const engine::Transform* up = t.parent();
    return (up ? Compose(*up) : WorldMatrix{}).Then(WorldMatrix::Local(t));
}

TEST(WorldMatrix, CarriesPointsAsTheTransformChainDoes)
{
    // Chains with turns, uneven scales and mirrors: the matrix must land each point where the
    // transform's own walk up its parents lands it.
    const std::vector<std::vector<Placement>> chains{
        {{{1, 2, 3}, {0, 0, 0}, {1, 1, 1}}},
        {{{0, 1, 0}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}, {30, 0, 0}, {1, 1, 1}}},
        {{{0.5f, 0, -1}, {10, 20, 30}, {1, 3, 0.5f}}, {{0, 2, 0}, {-45, 0, 15}, {0.25f, 1, 2}}, {{1, 1, 1}, {0, 0, 0}, {-1, 1, 1}}},
    };
    const std::vector<engine::Vector3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3f, -0.7f, 2.5f}};
    for (std::size_t c = 0; c < chains.size(); ++c) {
        engine::Engine engine(engine::HostSettings{}, engine::BuildProfile{});
        engine::GameObject* parent = nullptr;
        for (const Placement& p : chains[c]) {
            engine::GameObject& o = engine.CreateObject("Link");
            if (parent) o.SetParent(parent);
            o.transform().SetLocalPosition(p.position);
            o.transform().SetLocalEulerAngles(p.euler);
            o.transform().SetLocalScale(p.scale);
            parent = &o;
        }
        const WorldMatrix world = Compose(parent->transform());
        for (const engine::Vector3& local : points) {
            const engine::Vector3 expected = parent->transform().TransformPoint(local);
            const engine::Vector3 got = world.Apply(local);
            EXPECT_NEAR(got.x, expected.x, 1e-4f) << "chain " << c;
            EXPECT_NEAR(got.y, expected.y, 1e-4f) << "chain " << c;
            EXPECT_NEAR(got.z, expected.z, 1e-4f) << "chain " << c;
        }
    }
}

} // namespace
} // namespace player
