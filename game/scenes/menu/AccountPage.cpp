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
#include "game/scenes/menu/AccountPage.h"

#include "engine/ui/InputField.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/views/menu/AccountSettingsUI.h"

namespace game {
namespace {

namespace w = menu_widgets;
using engine::GameObject;
using engine::Vector2;

const engine::Color PAGE{0.09f, 0.11f, 0.2f, 1.0f};
const engine::Color FIELD{0.04f, 0.05f, 0.1f, 1.0f};
const engine::Color CODE{1.0f, 0.85f, 0.35f, 1.0f};
const engine::Color DANGER{0.8f, 0.2f, 0.2f, 1.0f};

// Shared by the page and the delete question, so the question covers the page exactly. Children
// are placed from the centre: y runs from 750 at the top to -750 at the bottom, and BACK, at -650
// and 110 high, ends at -705.
constexpr Vector2 PAGE_SIZE{960.0f, 1500.0f};
constexpr Vector2 WIDE_BUTTON{760.0f, 110.0f};
constexpr Vector2 BUTTON{560.0f, 110.0f};
constexpr float TITLE_FONT = 80.0f;
constexpr float BODY_FONT = 40.0f;
constexpr float CODE_FONT = 52.0f;
// A recovery code's grouped form is 29 characters; a little room for typing spaces.
constexpr std::size_t CODE_INPUT_LIMIT = 40;

// Expects a button with a child named "Text" that carries a Label. Neither lookup is checked, so
// use it just on buttons built with a caption.
engine::ui::Label& Caption(engine::ui::Button& button) { return *button.gameObject().Find("Text")->GetComponent<engine::ui::Label>(); }

// Makes a text field out of a button: the box gives the tap target and the click sound, and the
// InputField added to the same object does the typing.
engine::ui::InputField& CodeField(GameObject& page, engine::AudioSource* click)
{
    auto& box = w::Button("CodeField", page, WIDE_BUTTON, {0.0f, 100.0f}, "", click);
    box.targetGraphic->color = FIELD;
    // Narrower than the box by 40, which leaves a margin of 20 on either side of the code.
    auto& text = w::Label("Text", box.gameObject(), {WIDE_BUTTON.x - 40.0f, WIDE_BUTTON.y}, {0.0f, 0.0f}, "", BODY_FONT);
    auto& field = box.gameObject().AddComponent<engine::ui::InputField>();
    field.textComponent = &text;
    field.placeholder = AccountSettingsUI::CODE_PLACEHOLDER_TEXT;
    field.characterLimit = CODE_INPUT_LIMIT;
    // Tapping the box is what selects the field; without this listener a tap would just play the
    // click.
    box.onClick.AddListener(field, &engine::ui::InputField::Select);
    return field;
}

// Builds the question as a page-sized child of the page, hidden until asked for. Its opaque
// background matters, as the page's own widgets stay active beneath it.
GameObject& ConfirmDelete(GameObject& page, AccountSettingsUI& account, engine::AudioSource* click)
{
    GameObject& ask = w::Image("ConfirmDelete", page, PAGE_SIZE, {0.0f, 0.0f}, nullptr, PAGE).gameObject();
    w::Label("Question", ask, {840.0f, 400.0f}, {0.0f, 250.0f}, AccountSettingsUI::CONFIRM_TEXT, 52.0f);
    auto& confirm = w::Button("ConfirmButton", ask, WIDE_BUTTON, {0.0f, -100.0f}, "DELETE MY ACCOUNT", click);
    // The same red as the page's DELETE ACCOUNT button, so both steps of a deletion stand out; the
    // button that keeps the account has the default colour.
    confirm.targetGraphic->color = DANGER;
    confirm.onClick.AddListener(account, &AccountSettingsUI::ConfirmDelete_Click);
    auto& cancel = w::Button("CancelButton", ask, WIDE_BUTTON, {0.0f, -260.0f}, "KEEP MY ACCOUNT", click);
    cancel.onClick.AddListener(account, &AccountSettingsUI::CancelDelete_Click);
    ask.SetActive(false);
    return ask;
}

} // namespace

// Puts the opening button into the block and the page into the settings panel, two separate
// parents, so the page can cover the whole panel instead of being confined to the block. The
// caller builds the panel's other widgets first, which places the page after them among the
// panel's children.
AccountSettingsUI& BuildAccountBlock(GameObject& block, GameObject& settingsPanel, MainView& mainView,
    engine::AudioSource* click)
{
    GameObject& page = w::Image("AccountPage", settingsPanel, PAGE_SIZE, {0.0f, 0.0f}, nullptr, PAGE).gameObject();
    // Added before any button is made, because the listeners below bind to this component.
    auto& account = page.AddComponent<AccountSettingsUI>();
    // Kept as a plain pointer, so the main view has to outlive the page.
    account.mainView = &mainView;

    // Lives outside the page because the page starts hidden, and a button on it could not be
    // tapped to open it.
    auto& open = w::Button("AccountButton", block, WIDE_BUTTON, {0.0f, 0.0f}, "ACCOUNT", click);
    open.onClick.AddListener(account, &AccountSettingsUI::Open);

    w::Label("Title", page, {800.0f, 120.0f}, {0.0f, 650.0f}, "ACCOUNT", TITLE_FONT);
    auto& show = w::Button("ShowCodeButton", page, WIDE_BUTTON, {0.0f, 500.0f}, AccountSettingsUI::SHOW_CODE_TEXT, click);
    show.onClick.AddListener(account, &AccountSettingsUI::ShowCode_Click);
    // The component gets the caption as well as the click, so it can reword the button later.
    account.showCodeCaption = &Caption(show);
    // Starts empty, so no code is on screen until one is asked for.
    account.codeLabel = &w::Label("CodeText", page, {920.0f, 90.0f}, {0.0f, 380.0f}, "", CODE_FONT);
    account.codeLabel->color = CODE;

    w::Label("MoveHeading", page, {880.0f, 70.0f}, {0.0f, 220.0f}, "Got a code from another phone?", BODY_FONT);
    account.codeField = &CodeField(page, click);
    // Rows here are tightly packed: this one spans y 25 to -85, 20 below the code field and 20
    // above USE CODE. A taller button means moving its neighbours.
    auto& keep = w::Button("KeepOtherButton", page, WIDE_BUTTON, {0.0f, -30.0f}, AccountSettingsUI::KEEP_OTHER_TEXT, click);
    keep.onClick.AddListener(account, &AccountSettingsUI::ToggleKeepOther_Click);
    account.keepOtherCaption = &Caption(keep);
    auto& use = w::Button("UseCodeButton", page, BUTTON, {0.0f, -160.0f}, "USE CODE", click);
    use.onClick.AddListener(account, &AccountSettingsUI::UseCode_Click);

    // Tall enough for several lines of text, from y -240 to -440, which stops 15 short of the
    // delete button.
    account.statusLabel = &w::Label("StatusText", page, {880.0f, 200.0f}, {0.0f, -340.0f}, "", BODY_FONT);

    auto& remove = w::Button("DeleteButton", page, BUTTON, {0.0f, -510.0f}, "DELETE ACCOUNT", click);
    remove.targetGraphic->color = DANGER;
    remove.onClick.AddListener(account, &AccountSettingsUI::Delete_Click);
    auto& back = w::Button("BackButton", page, BUTTON, {0.0f, -650.0f}, "BACK", click);
    back.onClick.AddListener(account, &AccountSettingsUI::Close);

    // BACK and the keep toggle are left out, so whatever the component does to this group, the way
    // off the page is not part of it.
    account.actionButtons = {&show, &use, &remove};
    // Drawn over everything else on the page while it asks.
    account.confirmPanel = &ConfirmDelete(page, account, click);
    // Hidden once everything is wired; hiding destroys nothing, so the pointers and listeners set
    // above remain valid.
    page.SetActive(false);
    return account;
}

} // namespace game
