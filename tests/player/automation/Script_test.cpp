/*
 * Checks how script text is turned into steps, without running them. ParseScript reads one step
 * per line and returns either the steps, each with its kind, line number and arguments, or an
 * error. Different kinds share the same few fields for their arguments, so what path, text or
 * seconds holds depends on the kind. The tests look at the error first, because a refused script
 * has no steps to look at.
 */
#include "player/automation/Script.h"

#include <gtest/gtest.h>

namespace player {
namespace {

TEST(Script, ReadsEveryKindOfStepWithItsLine)
{
    const ParsedScript s = ParseScript(
        "# sign in\n"
        "tap Canvas/Login/SignIn\n"
        "\n"
        "drag Canvas/Carousel -320 0\n"
        "wait 1.5\n"
        "wait_until_shown Canvas/Menu 4\n"
        "wait_until_shown Canvas/Menu\n"
        "expect_text Canvas/Wallet/Gems 500 gems\n"
        "expect_text \"Main Canvas/Title\" \"  spaced  \"\n"
        "expect_shown Canvas/Menu\n"
        "expect_hidden Canvas/Loading\n"
        "store_next fail:PaymentDeclined\n"
        "screenshot menu_01\n"
        "wait_until_hidden Canvas/Loading 3\n"
        "wait_until_usable Canvas/Menu/Play\n"
        "print_tree\n"
        "print_tree Canvas/Menu\n");
    ASSERT_FALSE(s.error) << *s.error;
    // The script has 17 lines; the comment and the blank line make no steps.
    ASSERT_EQ(s.steps.size(), 15u);
    EXPECT_EQ(s.steps[0].kind, StepKind::Tap);
    EXPECT_EQ(s.steps[0].line, 2);
    EXPECT_EQ(s.steps[0].path, "Canvas/Login/SignIn");
    EXPECT_EQ(s.steps[1].kind, StepKind::Drag);
    EXPECT_FLOAT_EQ(s.steps[1].dx, -320);
    EXPECT_EQ(s.steps[1].line, 4);
    EXPECT_DOUBLE_EQ(s.steps[2].seconds, 1.5);
    EXPECT_DOUBLE_EQ(s.steps[3].seconds, 4);
    EXPECT_DOUBLE_EQ(s.steps[4].seconds, 10); // the default time limit
    // Text without quotes runs to the end of the line, so the space in it needs no quoting.
    EXPECT_EQ(s.steps[5].text, "500 gems");
    // A path with a space needs quotes, because an unquoted one ends at the space. Around a text,
    // quotes keep the spaces at its edges.
    EXPECT_EQ(s.steps[6].path, "Main Canvas/Title");
    EXPECT_EQ(s.steps[6].text, "  spaced  ");
    EXPECT_EQ(s.steps[8].kind, StepKind::ExpectHidden);
    EXPECT_EQ(s.steps[9].answer.choice, PurchaseChoice::Fail);
    // The part after the colon in fail:PaymentDeclined is kept as the reason.
    EXPECT_EQ(s.steps[9].answer.failReason, "PaymentDeclined");
    // For a screenshot, path holds the picture's name and not an object's path.
    EXPECT_EQ(s.steps[10].path, "menu_01");
    EXPECT_EQ(s.steps[11].kind, StepKind::WaitUntilHidden);
    EXPECT_DOUBLE_EQ(s.steps[11].seconds, 3);
    EXPECT_EQ(s.steps[12].kind, StepKind::WaitUntilUsable);
    EXPECT_DOUBLE_EQ(s.steps[12].seconds, 10);
    EXPECT_EQ(s.steps[13].kind, StepKind::PrintTree);
    // print_tree may go without a path, and the field is then empty. A tap without one is refused.
    EXPECT_EQ(s.steps[13].path, "");
    EXPECT_EQ(s.steps[14].path, "Canvas/Menu");
}

TEST(Script, TheStoresOwnStepsAreRead)
{
    const ParsedScript s = ParseScript("store_pending decline\nstore_refund\nstore_sweep\nstore_clock 72.5\n");
    ASSERT_FALSE(s.error) << *s.error;
    ASSERT_EQ(s.steps.size(), 4u);
    EXPECT_EQ(s.steps[0].kind, StepKind::StorePending);
    EXPECT_EQ(s.steps[0].answer.choice, PurchaseChoice::Decline);
    EXPECT_EQ(s.steps[1].kind, StepKind::StoreRefund);
    EXPECT_EQ(s.steps[2].kind, StepKind::StoreSweep);
    EXPECT_EQ(s.steps[3].kind, StepKind::StoreClock);
    // The script gives hours and the step holds seconds: 72.5 hours are 261000 s.
    EXPECT_DOUBLE_EQ(s.steps[3].seconds, 72.5 * 3600);
}

TEST(Script, ReadsSoundChecksWithTheirClipAndVolume)
{
    const ParsedScript s = ParseScript("expect_sound ui/back\nexpect_music music/menu_theme 0.35\n");
    ASSERT_FALSE(s.error) << *s.error;
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].kind, StepKind::ExpectSound);
    EXPECT_EQ(s.steps[0].text, "ui/back");
    EXPECT_EQ(s.steps[1].kind, StepKind::ExpectMusic);
    EXPECT_EQ(s.steps[1].text, "music/menu_theme");
    // The volume is carried in seconds, although it is not a time here.
    EXPECT_DOUBLE_EQ(s.steps[1].seconds, 0.35);
}

TEST(Script, BadLinesAreRefusedWithTheirLineAndNothingRuns)
{
    const struct {
        const char* text;
        // A part of the expected message, not the whole of it.
        const char* says;
    } cases[] = {
        {"wait 1\njump Canvas\n", "line 2: jump Canvas: unknown step"},
        {"drag Canvas/View left 0\n", "numbers"},
        {"wait -1\n", "at least 0"},
        {"tap\n", "missing object path"},
        {"tap \"Canvas/Open\n", "unclosed quote"},
        {"store_next maybe\n", "approve, cancel"},
        {"store_pending pending\n", "store_pending takes approve, cancel or decline"},
        {"store_clock 0\n", "store_clock takes a number of hours"},
        {"store_clock soon\n", "store_clock takes a number of hours"},
        {"store_refund GPA.1\n", "unexpected"},
        {"screenshot ../../etc/passwd\n", "screenshot name"},
        {"expect_shown Canvas extra\n", "unexpected"},
        {"hold\n", "missing object path"},
        {"release Canvas/Play\n", "unexpected"},
        {"expect_sound\n", "missing clip"},
        {"expect_music music/theme\n", "missing volume"},
        {"expect_music music/theme 70\n", "from 0 to 1"},
    };
    for (const auto& c : cases) {
        const ParsedScript s = ParseScript(c.text);
        ASSERT_TRUE(s.error) << c.text;
        EXPECT_NE(s.error->find(c.says), std::string::npos) << *s.error;
        // One bad line drops the whole script: in the first case the good "wait 1" before the
        // unknown step is not kept either.
        EXPECT_TRUE(s.steps.empty());
    }
}

} // namespace
} // namespace player
