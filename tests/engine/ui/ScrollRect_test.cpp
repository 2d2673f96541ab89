/*
 * Drives ScrollRect through drags, inertia, springing back and changes made from outside, and
 * reads the content's local x, the velocity and the onValueChanged events. ScrollTest builds one
 * strip for most tests; drags act at once, while gliding and springing need frames, which Run
 * supplies. The last two tests build scenes of their own, to copy a strip from a template and to
 * destroy the content under a live view.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Tween.h"
#include "fixtures/UiScene.h"

using namespace uitest;
using engine::ui::MovementType;
using engine::ui::ScrollRect;

namespace {

constexpr float kFrame = 1 / 60.f;

// A 1000-wide horizontal strip whose 5000-wide content rests with local x in [-4000, 0].
class ScrollTest : public ::testing::Test {
protected:
    // The drag test counts events from zero, so this first frame must not raise onValueChanged.
    ScrollTest()
    {
        scroll.content = &RectOf(content);
        scroll.viewport = &RectOf(viewport);
        scroll.vertical = false;
        scroll.onValueChanged.AddListener([this](Vector2 p) {
            ++changes;
            lastNormalized = p;
        });
        e.Step(kFrame);
    }

    float X() const { return content.transform().localPosition().x; }
    void SetX(float x) { content.transform().SetLocalPosition({x, 0, 0}); }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) e.Step(kFrame);
    }

    // Members are initialised in the order declared: the engine has to come before the objects,
    // and the viewport before its content and its ScrollRect.
    engine::Engine e{{}, {}};
    GameObject& canvas = MakeCanvas();
    GameObject& viewport = MakeRect("Strip", &canvas, {1000, 200}, {-500, 0}, {0, 0.5f});
    GameObject& content = MakeRect("Content", &viewport, {5000, 200}, {}, {0, 0.5f});
    ScrollRect& scroll = viewport.AddComponent<ScrollRect>();
    int changes = 0;
    // Starts outside the 0 to 1 range, so an event that never came can't pass for a real position.
    Vector2 lastNormalized{-1, -1};
};

} // namespace

TEST_F(ScrollTest, DragMovesTheContent)
{
    scroll.OnBeginDrag();
    scroll.OnDrag({-150, 0});
    scroll.OnDrag({-50, 0});
    // OnDrag takes the movement since the last call, so -150 and -50 add up. No frame runs in
    // between: each drag moves the content and raises its event at once.
    EXPECT_FLOAT_EQ(X(), -200);
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(lastNormalized.x, 200.0f / 4000.0f);
    scroll.OnEndDrag();
}

TEST_F(ScrollTest, ReleaseKeepsAnInertiaThatDecays)
{
    SetX(-1000);
    scroll.OnBeginDrag();
    scroll.OnDrag({-100, 0});
    Run(1);
    scroll.OnDrag({-100, 0});
    Run(1);
    scroll.OnEndDrag();
    const float released = scroll.velocity.x;
    ASSERT_LT(released, -100.0f);

    const float before = X();
    Run(1);
    // Speed falls to 0.135 of itself per second, which is a factor of about 0.967 for one frame of
    // 1/60 s.
    EXPECT_NEAR(scroll.velocity.x, released * std::pow(0.135f, kFrame), 1e-3f);
    EXPECT_LT(X(), before); // the strip glides on
    Run(59);
    // With the frame above this makes 60 frames, one second, so the ratio is 0.135 itself.
    EXPECT_NEAR(scroll.velocity.x / released, 0.135f, 1e-3f);
    Run(600);
    // Decay alone would only come near zero; an exact 0 needs the small remainder to be cut off.
    EXPECT_EQ(scroll.velocity.x, 0.0f);
    EXPECT_GE(X(), -4000.0f);
}

TEST_F(ScrollTest, StopMovementClearsTheVelocity)
{
    SetX(-1000);
    scroll.OnBeginDrag();
    scroll.OnDrag({-200, 0});
    Run(1);
    scroll.OnEndDrag();
    ASSERT_NE(scroll.velocity.x, 0.0f);

    scroll.StopMovement();
    const float x = X();
    Run(10);
    EXPECT_EQ(scroll.velocity, (Vector2{}));
    EXPECT_EQ(X(), x);
}

TEST_F(ScrollTest, MovesMadeByOthersRaiseValueChanged)
{
    engine::Tweens::DOLocalMoveX(content.transform(), -500, 0.5f);
    // The tween takes 30 frames, so 40 see it through to its end.
    Run(40);
    EXPECT_FLOAT_EQ(X(), -500);
    EXPECT_GE(changes, 25); // one per frame of the tween
    EXPECT_FLOAT_EQ(lastNormalized.x, 500.0f / 4000.0f);

    const int before = changes;
    // This writes the transform without telling the ScrollRect, which must notice the move in the
    // next frame and report it once.
    SetX(-800); // plain code
    Run(1);
    EXPECT_EQ(changes, before + 1);
    Run(5);
    EXPECT_EQ(changes, before + 1); // at rest: no more news
}

TEST_F(ScrollTest, ElasticContentSpringsBackInsideItsBounds)
{
    struct Case {
        float start, rest;
    };
    for (const Case c : {Case{300, 0}, Case{-4400, -4000}}) {
        SetX(c.start);
        float farthestPast = 0;
        for (int i = 0; i < 60; ++i) {
            Run(1);
            // It never overshoots to the far side of the edge.
            farthestPast = std::max(farthestPast, c.start > 0 ? -X() : X() - c.rest);
        }
        // An exact match: the spring has to land on the edge within a second, not just approach
        // it.
        EXPECT_EQ(X(), c.rest) << c.start;
        EXPECT_LE(farthestPast, 0.0f) << c.start;
        EXPECT_EQ(scroll.velocity.x, 0.0f) << c.start;
    }
}

TEST_F(ScrollTest, PullingPastAnEdgeStretchesElasticallyOrStopsWhenClamped)
{
    scroll.OnBeginDrag();
    scroll.OnDrag({400, 0});
    EXPECT_GT(X(), 0.0f);
    EXPECT_LT(X(), 400.0f); // gives less than the finger moved
    scroll.OnEndDrag();
    Run(60);
    EXPECT_EQ(X(), 0.0f);

    scroll.movementType = MovementType::Clamped;
    scroll.OnBeginDrag();
    scroll.OnDrag({400, 0});
    EXPECT_EQ(X(), 0.0f);
    scroll.OnDrag({-4400, 0});
    // The far end of the range is the view's width less the content's: 1000 - 5000.
    EXPECT_EQ(X(), -4000.0f);
    scroll.OnEndDrag();
}

TEST_F(ScrollTest, ANarrowContentRestsAtTheLeftEdge)
{
    // At 600 the content is narrower than the 1000 view, so 1000 - 600 would give a positive end
    // of range; the resting place is 0 instead.
    RectOf(content).SetWidth(600);
    SetX(-100);
    Run(60);
    EXPECT_EQ(X(), 0.0f);
}

TEST(ScrollRect, ACopyScrollsItsOwnContent)
{
    engine::Engine e({}, {});
    auto templ = GameObject::CreateDetached("Strip");
    auto& viewRect = templ->AddComponent<engine::ui::RectTransform>(Vector2{1000, 200}, Vector2{0, 0.5f});
    GameObject& content = MakeRect("Content", templ.get(), {3000, 200}, {}, {0, 0.5f});
    auto& scroll = templ->AddComponent<ScrollRect>();
    scroll.content = &RectOf(content);
    scroll.viewport = &viewRect;

    GameObject& copy = e.Instantiate(*templ, &MakeCanvas());
    auto& copied = *copy.GetComponent<ScrollRect>();
    // The copy's pointers must lead to its own child and its own rect. If they still named the
    // template's, dragging the copy would move the template's content.
    EXPECT_EQ(copied.content, copy.Child(0).GetComponent<engine::ui::RectTransform>());
    EXPECT_EQ(copied.viewport, copy.GetComponent<engine::ui::RectTransform>());
    copied.OnBeginDrag();
    copied.OnDrag({-100, 0});
    EXPECT_EQ(copy.Child(0).transform().localPosition().x, -100.0f);
    EXPECT_EQ(content.transform().localPosition().x, 0.0f);
}

TEST(ScrollRect, ADestroyedContentStopsTheViewSafely)
{
    engine::Engine e({}, {});
    GameObject& view = MakeRect("Strip", &MakeCanvas(), {1000, 200});
    GameObject& content = MakeRect("Content", &view, {3000, 200});
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = &RectOf(content);
    // A speed to glide with gives the frames after the destroy some movement to apply to content
    // that is gone.
    scroll.velocity = {-500, 0};
    e.Step(kFrame);
    e.Destroy(content);
    e.Step(kFrame);
    e.Step(kFrame);
    scroll.OnBeginDrag();
    scroll.OnDrag({10, 0});
    // Without content a drag doesn't begin, so OnDrag has nothing to move.
    EXPECT_FALSE(scroll.dragging());
}
