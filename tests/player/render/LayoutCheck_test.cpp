// The layout check on the demo scene: texts over each other and things past the window's edge
// are named; what a backdrop covers or a scroll view clips is not.
#include "player/render/LayoutCheck.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "fixtures/DemoHost.h"

namespace player {
namespace {

std::vector<std::string> Problems(testing::DemoHost& host)
{
    host.Step();
    return CheckLayout(host.engine, host.renderer->text(), testing::kWidth, testing::kHeight);
}

// Problems that name the object at path.
int Naming(const std::vector<std::string>& problems, const std::string& path)
{
    int n = 0;
    for (const std::string& p : problems) n += p.find(path + " ") != std::string::npos || p.ends_with(path) ? 1 : 0;
    return n;
}

engine::GameObject& AddLabel(testing::DemoHost& host, const char* name, engine::Vector2 at, const char* text)
{
    engine::GameObject& o = host.engine.CreateObject(name, host.engine.Find("Canvas"));
    o.AddComponent<engine::ui::RectTransform>(engine::Vector2{300.0f, 50.0f});
    o.transform().SetLocalPosition({at.x, at.y, 0.0f});
    auto& label = o.AddComponent<engine::ui::Label>();
    label.text = text;
    label.fontSize = 28.0f;
    label.alignment = engine::ui::TextAlignment::Center;
    return o;
}

TEST(LayoutCheck, NamesTwoTextsDrawnOverEachOtherButNotTextsThatOnlyShareABox)
{
    testing::DemoHost host;
    ASSERT_TRUE(host.renderer->text().ready()) << "the test needs a font";
    // Over the status line ("Ready", centred at canvas y 270).
    engine::GameObject& over = AddLabel(host, "Over", {0.0f, 270.0f}, "Ready too");
    std::vector<std::string> problems = Problems(host);
    EXPECT_EQ(Naming(problems, "Canvas/Over"), 1);
    EXPECT_EQ(Naming(problems, "Canvas/Status"), 1);

    // Boxes still overlapping, but the short texts centred far apart on a wide line: no problem.
    over.GetComponent<engine::ui::RectTransform>()->SetSize({440.0f, 50.0f});
    over.GetComponent<engine::ui::Label>()->alignment = engine::ui::TextAlignment::Left;
    over.GetComponent<engine::ui::Label>()->text = "L";
    over.transform().SetLocalPosition({0.0f, 250.0f, 0.0f});
    EXPECT_EQ(Naming(Problems(host), "Canvas/Over"), 0);
}

TEST(LayoutCheck, NamesAPictureOrATextThatLeavesTheWindow)
{
    testing::DemoHost host;
    EXPECT_EQ(Naming(Problems(host), "Canvas/Badge"), 0);
    host.engine.Find("Canvas/Badge")->transform().SetLocalPosition({210.0f, 180.0f, 0.0f}); // half past the right edge
    AddLabel(host, "Low", {0.0f, -395.0f}, "Under the bottom");
    const std::vector<std::string> problems = Problems(host);
    EXPECT_EQ(Naming(problems, "Canvas/Badge"), 1);
    EXPECT_EQ(Naming(problems, "Canvas/Low"), 1);
}

TEST(LayoutCheck, ABackdropOverTheWholeWindowCoversTheTextsUnderIt)
{
    testing::DemoHost host;
    AddLabel(host, "Over", {0.0f, 270.0f}, "Ready too");
    engine::GameObject& shade = host.engine.CreateObject("Shade", host.engine.Find("Canvas"));
    shade.AddComponent<engine::ui::RectTransform>(engine::Vector2{450.0f, 800.0f});
    shade.AddComponent<engine::ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.6f};
    const std::vector<std::string> covered = Problems(host);
    EXPECT_EQ(Naming(covered, "Canvas/Over"), 0);

    // What lies on the backdrop is checked again.
    AddLabel(host, "OnTop", {0.0f, 0.0f}, "Dialog").SetParent(&shade);
    AddLabel(host, "OnTopToo", {0.0f, 0.0f}, "Dialog").SetParent(&shade);
    EXPECT_EQ(Naming(Problems(host), "Canvas/Shade/OnTopToo"), 1);
}

TEST(LayoutCheck, AnOpaquePageHidesTheTextsItCoversWholeButNotOnesItCoversInPart)
{
    testing::DemoHost host;
    AddLabel(host, "Over", {0.0f, 270.0f}, "Ready too");
    // A solid page over the status line and its neighbour, smaller than the window.
    engine::GameObject& page = host.engine.CreateObject("Page", host.engine.Find("Canvas"));
    page.AddComponent<engine::ui::RectTransform>(engine::Vector2{400.0f, 200.0f});
    page.transform().SetLocalPosition({0.0f, 270.0f, 0.0f});
    auto& solid = page.AddComponent<engine::ui::Image>();
    solid.color = {0.1f, 0.1f, 0.1f, 1.0f};
    EXPECT_EQ(Naming(Problems(host), "Canvas/Over"), 0);

    // See-through, it hides nothing; solid but narrower than the texts, it hides them only in part.
    solid.color.a = 0.8f;
    EXPECT_EQ(Naming(Problems(host), "Canvas/Over"), 1);
    solid.color.a = 1.0f;
    page.GetComponent<engine::ui::RectTransform>()->SetSize({40.0f, 200.0f});
    EXPECT_EQ(Naming(Problems(host), "Canvas/Over"), 1);
}

TEST(LayoutCheck, NamesATextOverAModelUnlessASolidPanelLiesUnderItAndAModelThatLeavesTheWindow)
{
    testing::DemoHost host;
    ASSERT_TRUE(host.renderer->text().ready()) << "the test needs a font";
    // A plate with its caption, and a figure drawn behind both, in the window's upper half.
    engine::GameObject& plate = host.engine.CreateObject("Plate", host.engine.Find("Canvas"));
    plate.AddComponent<engine::ui::RectTransform>(engine::Vector2{360.0f, 80.0f});
    plate.transform().SetLocalPosition({0.0f, 150.0f, 0.0f});
    auto& backing = plate.AddComponent<engine::ui::Image>();
    backing.color = {0.1f, 0.1f, 0.1f, 0.9f};
    AddLabel(host, "Caption", {0.0f, 0.0f}, "Champion").SetParent(&plate);
    const ScreenRect behind{60.0f, 150.0f, 330.0f, 200.0f}; // screen pixels, y down
    host.Step();
    const auto check = [&](ScreenRect figure) {
        return CheckLayout(host.engine, host.renderer->text(), testing::kWidth, testing::kHeight, {{"Arena/Hero", figure}});
    };
    EXPECT_EQ(Naming(check(behind), "Canvas/Plate/Caption"), 0) << "readable on its solid plate";
    EXPECT_EQ(Naming(check({0.0f, 600.0f, 100.0f, 100.0f}), "Canvas/Plate/Caption"), 0) << "a model elsewhere";

    backing.color.a = 0.3f; // the figure shows through the plate
    host.Step();
    const std::vector<std::string> over = check(behind);
    EXPECT_EQ(Naming(over, "Canvas/Plate/Caption"), 1);
    EXPECT_NE(std::find_if(over.begin(), over.end(), [](const std::string& p) { return p.ends_with("model Arena/Hero"); }), over.end());
    EXPECT_EQ(Naming(check({-40.0f, 600.0f, 100.0f, 100.0f}), "Arena/Hero"), 1) << "half out of the window";
    EXPECT_EQ(Naming(check({10.0f, 600.0f, 100.0f, 100.0f}), "Arena/Hero"), 0);
}

} // namespace
} // namespace player
