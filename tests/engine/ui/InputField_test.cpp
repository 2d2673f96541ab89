// The text box: typing, the limit, deleting whole characters, and what its label shows.
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

using engine::GameObject;
using engine::ui::InputField;
using engine::ui::Label;

namespace {

// Members are initialised in the order they are declared, and each needs those above it: the label
// is created under the object, and Make uses both. Reordering them would use references before
// they are bound.
struct Field {
    engine::Engine engine{{}, {}};
    GameObject& object = GameObject::Create("Field");
    Label& label = GameObject::Create("Text", &object).AddComponent<Label>();
    InputField& field = Make();

    InputField& Make()
    {
        auto& f = object.AddComponent<InputField>();
        f.textComponent = &label;
        f.placeholder = "Enter a code";
        f.characterLimit = 6;
        return f;
    }
};

} // namespace

TEST(InputField, ShowsThePlaceholderUntilSomethingIsTypedThenTheTextWithACaretWhileFocused)
{
    Field f;
    // The placeholder is expected after a frame has run. The later checks take no step, so
    // focusing and typing must update the label at once.
    f.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(f.label.text, "Enter a code");
    EXPECT_EQ(f.label.color.a, f.field.placeholderColor.a);
    f.field.SetFocused(true);
    // Focus alone replaces the placeholder, even with no text yet.
    EXPECT_EQ(f.label.text, "|");
    f.field.Type("ab");
    EXPECT_EQ(f.field.text(), "ab");
    EXPECT_EQ(f.label.text, "ab|");
    EXPECT_EQ(f.label.color.a, f.field.textColor.a);
    f.field.SetFocused(false);
    EXPECT_EQ(f.label.text, "ab");
}

TEST(InputField, KeepsToItsLimitAndDropsControlCharacters)
{
    Field f;
    int changes = 0;
    f.field.onValueChanged.AddListener([&] { ++changes; });
    // The newline, the tab and the delete character 0x7f are dropped while the letters around them
    // stay.
    f.field.Type("ab\n\tc\x7f");
    EXPECT_EQ(f.field.text(), "abc");
    f.field.Type("défghij");
    // Six characters, the accented one counting once though it takes two bytes.
    EXPECT_EQ(f.field.text(), "abcdéf");
    // One notification for each Type call that changed the text, not one per character.
    EXPECT_EQ(changes, 2);
    f.field.Type("x");
    EXPECT_EQ(changes, 2) << "a full field does not change";
}

TEST(InputField, BackspaceRemovesOneWholeCharacter)
{
    Field f;
    f.field.SetText("aé");
    f.field.Backspace();
    EXPECT_EQ(f.field.text(), "a");
    f.field.Backspace();
    // One more than there are characters: on an empty text it does nothing.
    f.field.Backspace();
    EXPECT_EQ(f.field.text(), "");
}

// The copied field must point at the label under the copy. If it kept the original reference,
// typing here would show in the first field.
TEST(InputField, ACopyTypesIntoItsOwnLabel)
{
    Field f;
    GameObject& copy = f.engine.Instantiate(f.object, nullptr);
    auto* field = copy.GetComponent<InputField>();
    ASSERT_NE(field, nullptr);
    field->SetText("xyz");
    EXPECT_EQ(copy.children().front()->GetComponent<Label>()->text, "xyz");
    EXPECT_NE(f.label.text, "xyz");
}
