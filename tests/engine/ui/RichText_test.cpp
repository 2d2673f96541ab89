/*
 * Checks the parser that splits tagged text into runs of one colour, and the label that uses it.
 * Tables pair a raw text with the runs expected when white is the base colour; the label test then
 * shows that the raw text stays untouched while the display text and runs are derived from it.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"

using engine::Color;
using engine::ui::ParseRichText;
using engine::ui::TextRun;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
// The colour name green stands for half-bright green, 128 of 255, not for full green.
const Color kGreen{0, 128.0f / 255.0f, 0, 1};
const Color kBlue{0, 0, 1, 1};

struct Case {
    const char* text;
    std::vector<TextRun> runs;
};

} // namespace

// Colours nest, so a close returns to the enclosing colour: d is red again after the blue c.
// Neighbouring runs of the same colour merge, which is why two red tags give a single "rr" and the
// dropped bold and size tags leave one run.
TEST(RichText, ColourTagsGiveDisplayRuns)
{
    const Case cases[] = {
        {"<color=green>YOU WIN</color>", {{"YOU WIN", kGreen}}},
        {"a<color=red>b<color=#0000FF>c</color>d</color>e",
            {{"a", kWhite}, {"b", kRed}, {"c", kBlue}, {"d", kRed}, {"e", kWhite}}},
        {"<color=#FF000080>half</color>", {{"half", Color{1, 0, 0, 128.0f / 255.0f}}}},
        {"<COLOR=\"Red\">x</color>", {{"x", kRed}}},
        {"<b>bold</b> <size=40>big</size>", {{"bold big", kWhite}}},
        {"<color=red>r</color><color=red>r</color>", {{"rr", kRed}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, kWhite), c.runs) << c.text;
}

// An opening tag with an unknown colour stays visible as text, yet the close after it is still
// dropped. Empty input gives no runs rather than one empty run.
TEST(RichText, MalformedTagsShowAsPlainTextOrAreDropped)
{
    const Case cases[] = {
        {"<color=red>never closed", {{"never closed", kRed}}},
        {"<color=purple>x</color>", {{"<color=purple>x", kWhite}}},
        {"<color=#12>x", {{"<color=#12>x", kWhite}}},
        {"<color=#GGGGGG>x", {{"<color=#GGGGGG>x", kWhite}}},
        {"</color>stray close", {{"stray close", kWhite}}},
        {"cut <color=red", {{"cut <color=red", kWhite}}},
        {"a < b > c", {{"a < b > c", kWhite}}},
        {"<<color=red>x", {{"<", kWhite}, {"x", kRed}}},
        {"<>", {{"<>", kWhite}}},
        {"<color=>x", {{"<color=>x", kWhite}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, kWhite), c.runs) << c.text;
}

TEST(Label, KeepsTheRawTextAndShowsItWithoutTags)
{
    engine::Engine e({}, {});
    auto& label = engine::GameObject::Create("Result").AddComponent<engine::ui::Label>();
    label.color = Color{0, 0, 0, 1};
    label.text = "<color=red>YOU LOSE</color> <i>again</i>";

    EXPECT_EQ(label.text, "<color=red>YOU LOSE</color> <i>again</i>");
    EXPECT_EQ(label.DisplayText(), "YOU LOSE again");
    // Text outside the tag takes the label's own colour, and the space before the dropped italic
    // tag joins the word after it.
    const std::vector<TextRun> expected{{"YOU LOSE", kRed}, {" again", Color{0, 0, 0, 1}}};
    EXPECT_EQ(label.DisplayRuns(), expected);
}
