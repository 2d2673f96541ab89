/*
 * Builds a sign-in panel by hand in a bare menu world and checks which buttons it shows, which
 * background it picks and what its play button raises. The platform is given to the world, and a
 * frame must run before the buttons match it. Sign-in results are passed straight to the panel's
 * handler, so no account or network is involved. The start event is static and shared by all
 * tests, which is why the listener here removes itself when it goes out of scope.
 */
#include "game/views/menu/LoginUI.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "fixtures/MenuPanels.h"

namespace {

using engine::RuntimePlatform;
using menu_test::MenuPanels;

// A panel with the objects LoginUI works on. The pointers are borrowed from the world's engine, so
// a panel must not be used after its world is gone.
struct SignInPanel {
    game::LoginUI* ui = nullptr;
    engine::GameObject* android = nullptr;
    engine::GameObject* ios = nullptr;
    engine::GameObject* play = nullptr;
    engine::ui::Image* background = nullptr;

    explicit SignInPanel(MenuPanels& world)
    {
        auto& root = world.engine.CreateObject("LoginPanel");
        background = &root.AddComponent<engine::ui::Image>();
        android = &world.engine.CreateObject("AndroidLoginButton", &root);
        ios = &world.engine.CreateObject("IOSLoginButton", &root);
        play = &world.engine.CreateObject("PlayButton", &root);
        // Hidden from the outset, so a visible play button later is the work of LoginUI.
        play->SetActive(false);
        // The references are filled in right after the component is added and before any frame
        // runs, because the first frame is when it starts and uses them.
        ui = &root.AddComponent<game::LoginUI>();
        ui->androidLoginButton = android;
        ui->iOSLoginButton = ios;
        ui->playButton = play;
        ui->charBgImage = background;
    }
};

// A platform and the visibility expected of its two sign-in buttons after the first frame.
struct PlatformCase {
    RuntimePlatform platform;
    bool android;
    bool ios;
};

class LoginUIPlatform : public testing::TestWithParam<PlatformCase> {};

TEST_P(LoginUIPlatform, ShowsExactlyTheRunningPlatformsSignInButton)
{
    MenuPanels world(GetParam().platform);
    SignInPanel panel(world);
    world.Frame();

    EXPECT_EQ(panel.android->activeSelf(), GetParam().android);
    EXPECT_EQ(panel.ios->activeSelf(), GetParam().ios);
    EXPECT_FALSE(panel.play->activeSelf());
}

// The third case has no sign-in of its own, so both buttons must be hidden there.
INSTANTIATE_TEST_SUITE_P(Platforms, LoginUIPlatform,
    testing::Values(PlatformCase{RuntimePlatform::Android, true, false}, PlatformCase{RuntimePlatform::IPhonePlayer, false, true},
        PlatformCase{RuntimePlatform::Other, false, false}));

TEST(LoginUI, OnAnotherPlatformTheSignInButtonDoesNothing)
{
    MenuPanels world(RuntimePlatform::Other);
    SignInPanel panel(world);
    world.Frame();

    panel.ui->LoginButton_Click();

    EXPECT_EQ(world.engine.Find("UserWebManager"), nullptr); // no sign-in was even begun
}

TEST(LoginUI, ASuccessfulSignInSwapsTheSignInButtonsForThePlayButton)
{
    MenuPanels world;
    SignInPanel panel(world);
    world.Frame();

    // The failure comes first, on the same panel: it must leave the buttons as they were, and only
    // then does the success swap them. In the other order the play button would already be
    // showing.
    const game::Payload failed{false};
    panel.ui->UserWebManager_LoginComplete_Event(&failed);
    EXPECT_TRUE(panel.android->activeSelf());
    EXPECT_FALSE(panel.play->activeSelf());

    const game::Payload succeeded{true};
    panel.ui->UserWebManager_LoginComplete_Event(&succeeded);
    EXPECT_FALSE(panel.android->activeSelf());
    EXPECT_FALSE(panel.ios->activeSelf());
    EXPECT_TRUE(panel.play->activeSelf());
}

TEST(LoginUI, TheBackgroundIsOneOfTheListedPicturesOrStaysWhenThereAreNone)
{
    MenuPanels world;
    // The panel holds pointers to these local sprites and the checks compare addresses, so they
    // must live as long as the panels are used.
    const engine::Sprite configured{"ui/panel", "sprites/ui/panel.png"};
    const engine::Sprite a{"backgrounds/menu_1", ""};
    const engine::Sprite b{"backgrounds/menu_2", ""};

    // With an empty list there is nothing to pick from, and the configured picture has to stay.
    SignInPanel empty(world);
    empty.background->sprite = &configured;
    empty.ui->SetupCharBg();
    EXPECT_EQ(empty.background->sprite, &configured);

    SignInPanel listed(world);
    listed.ui->charList = {&a, &b};
    bool sawA = false;
    bool sawB = false;
    // One seed shows only one picture. Over 32 fixed seeds both must turn up, and since the seeds
    // never change, the test gives the same result on each run.
    for (std::uint64_t seed = 1; seed <= 32; ++seed) {
        engine::Random::InitState(seed);
        listed.ui->SetupCharBg();
        // Or-ing keeps an earlier sighting when a later seed picks the other picture.
        sawA |= listed.background->sprite == &a;
        sawB |= listed.background->sprite == &b;
        ASSERT_TRUE(listed.background->sprite == &a || listed.background->sprite == &b);
    }
    EXPECT_TRUE(sawA && sawB);
}

// Counts start events and notes whether they came without a payload. It subscribes its own
// address, so copying is deleted: a copy would never have been subscribed, yet its destructor
// would unsubscribe.
struct StartGameListener {
    int heard = 0;
    bool payloadAbsent = true;
    StartGameListener() { game::LoginUI::StartGame_Event.Subscribe<&StartGameListener::Heard>(this); }
    ~StartGameListener() { game::LoginUI::StartGame_Event.Unsubscribe<&StartGameListener::Heard>(this); }
    StartGameListener(const StartGameListener&) = delete;
    StartGameListener& operator=(const StartGameListener&) = delete;
    void Heard(const game::Payload* obj)
    {
        ++heard;
        // One non-null payload turns this false for good. It is also true when nothing was heard,
        // so the test checks the count as well.
        payloadAbsent &= obj == nullptr;
    }
};

TEST(LoginUI, ThePlayButtonRaisesStartGameWithNoPayload)
{
    MenuPanels world;
    SignInPanel panel(world);
    panel.ui->StartGame_Click(); // nobody listens: nothing happens

    // Made after the first click, so the expected count is 1, not 2.
    StartGameListener listener;
    panel.ui->StartGame_Click();

    EXPECT_EQ(listener.heard, 1);
    EXPECT_TRUE(listener.payloadAbsent);
}

} // namespace
