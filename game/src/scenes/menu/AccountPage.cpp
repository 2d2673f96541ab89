// The account page's configuration.
//
//   <block>/AccountButton                  -> AccountSettingsUI::Open
//   SettingsPanel/AccountPage              AccountSettingsUI, an opaque page (hidden at start)
//     ShowCodeButton                       -> ShowCode_Click; CodeText shows the code once
//     CodeField                            InputField, tapped to type a code from another phone
//     KeepOtherButton                      -> ToggleKeepOther_Click
//     UseCodeButton                        -> UseCode_Click
//     StatusText                           what the last step said
//     DeleteButton                         -> Delete_Click, which asks first:
//     ConfirmDelete                        the question (hidden)
//       ConfirmButton, CancelButton        -> ConfirmDelete_Click, CancelDelete_Click
//     BackButton                           -> AccountSettingsUI::Close
#include "scenes/menu/AccountPage.h"

#include "engine/ui/InputField.h"
#include "game/scenes/menu/MainMenuSceneNames.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/TypeScale.h"
#include "game/views/menu/AccountSettingsUI.h"

namespace game {
namespace {

namespace w = menu_widgets;
namespace n = menu_names;
using engine::GameObject;
using engine::Vector2;

const engine::Color CODE{1.0f, 0.85f, 0.35f, 1.0f};
// Tints both the page's delete button and the confirming one, so the two steps of a deletion look
// alike; the button that keeps the account stays in the default colour.
const engine::Color DANGER{0.8f, 0.2f, 0.2f, 1.0f};

// Every place on the page, in reference units from the page's centre: its controls from the
// top down, then the question that covers them.
using w::Place;

namespace page_layout {
// With the origin at the centre, the page runs from -750 to 750 in y. A place takes half its
// height either side of its own y: TITLE at 650 with height 120 fills 590 to 710.
constexpr Vector2 PAGE_SIZE{960.0f, 1500.0f};
constexpr Vector2 WIDE_BUTTON{760.0f, 110.0f};
constexpr Vector2 BUTTON{560.0f, 110.0f};
constexpr Place OPEN{WIDE_BUTTON, {0.0f, 0.0f}}; // on the block
constexpr Place TITLE{{800.0f, 120.0f}, {0.0f, 650.0f}};
constexpr Place SHOW_CODE{WIDE_BUTTON, {0.0f, 500.0f}};
constexpr Place CODE_TEXT{{920.0f, 90.0f}, {0.0f, 380.0f}};
constexpr Place MOVE_HEADING{{880.0f, 70.0f}, {0.0f, 220.0f}};
constexpr Place CODE_FIELD{WIDE_BUTTON, {0.0f, 100.0f}};
// Taken off the width once, so it is both sides together: 760 - 40 leaves 720 for the text, 20
// free at each end.
constexpr float FIELD_MARGIN = 40.0f; // the typed text's, across the field
constexpr Place KEEP_OTHER{WIDE_BUTTON, {0.0f, -30.0f}};
constexpr Place USE_CODE{BUTTON, {0.0f, -160.0f}};
// The tightest spot in the column: 200 high at -340 it ends at -440, and DELETE begins at -455.
// Growing either by more than 15 in that direction makes them meet.
constexpr Place STATUS{{880.0f, 200.0f}, {0.0f, -340.0f}};
constexpr Place DELETE{BUTTON, {0.0f, -510.0f}};
constexpr Place BACK{BUTTON, {0.0f, -650.0f}};
// These last three are laid out on the question's own panel, so they may share space with the
// controls above: CONFIRM spans -155 to -45, across parts of KEEP_OTHER and USE_CODE.
constexpr Place QUESTION{{840.0f, 400.0f}, {0.0f, 250.0f}};
constexpr Place CONFIRM{WIDE_BUTTON, {0.0f, -100.0f}};
constexpr Place CANCEL{WIDE_BUTTON, {0.0f, -260.0f}};
constexpr float TITLE_FONT = type_scale::TITLE;
constexpr float BODY_FONT = type_scale::DETAIL;
constexpr float CODE_FONT = type_scale::BODY;
constexpr float QUESTION_FONT = type_scale::HEADLINE;
} // namespace page_layout

// A recovery code's grouped form is 29 characters; a little room for typing spaces.
constexpr std::size_t CODE_INPUT_LIMIT = 40;

using w::Button;
using w::Label;

// The button must already have a child named w::CAPTION with a Label on it, since both lookups are
// dereferenced directly. The label belongs to that child, so the reference is good only while the
// button exists.
engine::ui::Label& Caption(engine::ui::Button& button) { return *button.gameObject().Find(w::CAPTION)->GetComponent<engine::ui::Label>(); }

// Makes a typing field out of an ordinary button: the button gives the box, the click sound and
// the tap, and an InputField on the same object takes the text.
engine::ui::InputField& CodeField(GameObject& page, engine::AudioSource* click)
{
    using namespace page_layout;
    auto& box = Button(n::ACCOUNT_CODE_FIELD, page, CODE_FIELD, "", click);
    box.targetGraphic->color = w::WELL;
    // A second label beside the button's own caption, which was made empty so that the two never
    // overprint.
    auto& text = w::Label("Text", box.gameObject(), {CODE_FIELD.size.x - FIELD_MARGIN, CODE_FIELD.size.y}, {0.0f, 0.0f}, "", BODY_FONT);
    auto& field = box.gameObject().AddComponent<engine::ui::InputField>();
    field.textComponent = &text;
    field.placeholder = AccountSettingsUI::CODE_PLACEHOLDER_TEXT;
    field.characterLimit = CODE_INPUT_LIMIT;
    // The tap reaches the field only through this listener; the button does nothing else.
    box.onClick.AddListener(field, &engine::ui::InputField::Select);
    return field;
}

// Covers the whole page with a plate of the same size. Both answers go to the account component,
// so the panel itself decides nothing.
GameObject& ConfirmDelete(GameObject& page, AccountSettingsUI& account, engine::AudioSource* click)
{
    using namespace page_layout;
    GameObject& ask = w::Image(n::ACCOUNT_CONFIRM, page, PAGE_SIZE, {0.0f, 0.0f}, nullptr, w::PLATE).gameObject();
    Label("Question", ask, QUESTION, AccountSettingsUI::CONFIRM_TEXT, QUESTION_FONT);
    auto& confirm = Button(n::ACCOUNT_CONFIRM_DELETE, ask, CONFIRM, "DELETE MY ACCOUNT", click);
    confirm.targetGraphic->color = DANGER;
    confirm.onClick.AddListener(account, &AccountSettingsUI::ConfirmDelete_Click);
    auto& cancel = Button(n::ACCOUNT_CANCEL_DELETE, ask, CANCEL, "KEEP MY ACCOUNT", click);
    cancel.onClick.AddListener(account, &AccountSettingsUI::CancelDelete_Click);
    // Hidden by its own flag, apart from the page's: showing the page later does not bring the
    // question up with it.
    ask.SetActive(false);
    return ask;
}

} // namespace

// Builds the page under the settings panel and its opening button on the block, then hands back
// the component that runs both. The component is added before any button, because each listener
// needs it as its target.
AccountSettingsUI& BuildAccountBlock(GameObject& block, GameObject& settingsPanel, MainView& mainView,
    engine::AudioSource* click)
{
    using namespace page_layout;
    GameObject& page = w::Image(n::ACCOUNT_PAGE, settingsPanel, PAGE_SIZE, {0.0f, 0.0f}, nullptr, w::PLATE).gameObject();
    auto& account = page.AddComponent<AccountSettingsUI>();
    account.mainView = &mainView;

    // Sits outside the page, which starts hidden: a button inside it could not be tapped to open
    // it.
    auto& open = Button(n::ACCOUNT_OPEN, block, OPEN, "ACCOUNT", click);
    open.onClick.AddListener(account, &AccountSettingsUI::Open);

    Label("Title", page, TITLE, "ACCOUNT", TITLE_FONT);
    auto& show = Button(n::ACCOUNT_SHOW_CODE, page, SHOW_CODE, AccountSettingsUI::SHOW_CODE_TEXT, click);
    show.onClick.AddListener(account, &AccountSettingsUI::ShowCode_Click);
    // The component keeps pointers to the labels and the field it works with, all of them children
    // of its own page, rather than finding them by name.
    account.showCodeCaption = &Caption(show);
    account.codeLabel = &Label(n::ACCOUNT_CODE_TEXT, page, CODE_TEXT, "", CODE_FONT);
    account.codeLabel->color = CODE;

    Label("MoveHeading", page, MOVE_HEADING, "Got a code from another phone?", BODY_FONT);
    account.codeField = &CodeField(page, click);
    auto& keep = Button(n::ACCOUNT_KEEP_OTHER, page, KEEP_OTHER, AccountSettingsUI::KEEP_OTHER_TEXT, click);
    keep.onClick.AddListener(account, &AccountSettingsUI::ToggleKeepOther_Click);
    account.keepOtherCaption = &Caption(keep);
    auto& use = Button(n::ACCOUNT_USE_CODE, page, USE_CODE, "USE CODE", click);
    use.onClick.AddListener(account, &AccountSettingsUI::UseCode_Click);

    account.statusLabel = &Label(n::ACCOUNT_STATUS, page, STATUS, "", BODY_FONT);

    auto& remove = Button(n::ACCOUNT_DELETE, page, DELETE, "DELETE ACCOUNT", click);
    remove.targetGraphic->color = DANGER;
    remove.onClick.AddListener(account, &AccountSettingsUI::Delete_Click);
    auto& back = Button(n::ACCOUNT_BACK, page, BACK, "BACK", click);
    back.onClick.AddListener(account, &AccountSettingsUI::Close);

    // KEEP_OTHER, BACK and the question's two buttons are left out of this group, so whatever the
    // component does to it leaves them alone.
    account.actionButtons = {&show, &use, &remove};
    // Drawn over everything else on the page while it asks.
    account.confirmPanel = &ConfirmDelete(page, account, click);
    page.SetActive(false);
    return account;
}

} // namespace game
