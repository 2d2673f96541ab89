// The engine's services: one owned instance per type, let go last-installed first, and before
// the engine's scene is torn down.
#include "engine/core/Services.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Writes its name into a shared journal when it goes.
struct Journaled {
    Journaled(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    ~Journaled() { journal.push_back(name); }
    std::vector<std::string>& journal;
    std::string name;
};
struct First final : Journaled {
    using Journaled::Journaled;
};
struct Second final : Journaled {
    using Journaled::Journaled;
};

TEST(Services, EachTypeHoldsOneInstanceThatCanBeReplacedOrTakenBack)
{
    std::vector<std::string> journal;
    Services services;
    EXPECT_EQ(services.Find<First>(), nullptr);
    EXPECT_EQ(services.Install(std::make_unique<First>(journal, "a")), nullptr);
    First* a = services.Find<First>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(services.Find<Second>(), nullptr);

    auto replaced = services.Install(std::make_unique<First>(journal, "b"));
    EXPECT_EQ(replaced.get(), a);
    EXPECT_EQ(services.Find<First>()->name, "b");
    replaced.reset();
    EXPECT_EQ(journal, std::vector<std::string>{"a"});

    auto taken = services.Take<First>();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->name, "b");
    EXPECT_EQ(services.Find<First>(), nullptr);
    EXPECT_EQ(services.Take<First>(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"a"}); // a taken instance is the taker's to free
}

TEST(Services, TheLastInstalledGoesFirst)
{
    std::vector<std::string> journal;
    {
        Services services;
        services.Install(std::make_unique<First>(journal, "first"));
        services.Install(std::make_unique<Second>(journal, "second"));
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "first"}));
}

// Notes in the journal when its object is torn down.
class Torn final : public ComponentBase<Torn> {
public:
    std::vector<std::string>* journal = nullptr;

protected:
    void OnDestroy() override { journal->push_back("scene"); }
};

TEST(Services, AnEngineLetsItsServicesGoBeforeItsScene)
{
    std::vector<std::string> journal;
    {
        Engine engine({}, {});
        engine.CreateObject("Keeper").AddComponent<Torn>().journal = &journal;
        engine.services().Install(std::make_unique<First>(journal, "service"));
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"service", "scene"}));
}

} // namespace
} // namespace engine
