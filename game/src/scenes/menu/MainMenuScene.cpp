// The menu scene's configuration.
//
// Tree (every tappable object; names are stable, see MainMenuSceneNames.h and the paths made of
// them in MainMenuScenePaths.h):
//   MainView                               MainView, the scene's root view; PhotoPoseChoiceUI,
//                                          PurchaseConfirmationUI, PendingPurchaseUI,
//                                          SignInNoticeUI, TakenBackNoticeUI, ShopOfferUI
//   MenuAudio, BackAudio                   AudioSources "ui/click" and "ui/back" the buttons copy
//   PurchaseAudio, ErrorAudio              "ui/purchase" and "ui/error" after a purchase
//   MenuMusic                              the menu's theme, looped in the "Music" group
//   SelectCharSound                        AudioSource for the chosen character's select voice
//   MenuCamera, MenuLight                  the showcase's camera and light
//   Showcase/ModelShowcase/Models          ModelContainerUI; the selected model's copy goes under Models
//   Canvas                                 1080 x 1920 portrait, expanded to fit; the full-screen
//                                          panels stretch with it, the rest keeps to a centred
//                                          portrait column that the showcase camera is fitted to
//     ShowcaseFrame                        the reference column the showcase's picture spans
//     LoginPanel                           LoginUI; its image is the random background (hidden at start)
//       Logo                               the game's logo
//       AndroidLoginButton, IOSLoginButton -> LoginUI::LoginButton_Click
//       PlayButton                         -> LoginUI::StartGame_Click (hidden until signed in)
//       SignInNotice                       SignInNoticeUI's: a failed sign-in (hidden)
//         Text, TryAgainButton             -> SignInNoticeUI::TryAgain_Click
//     SelectCharPanel                      SelectCharUI (hidden at start)
//       CharacterInfo                      the card: RarityLabel, NameLabel, LockedIcon
//         PurchasePanel/BuyWithCoin|BuyWithGem|BuyForFree   -> PurchaseCharacterUI::BuyWithCurrencyButton_Click
//         PurchasePanel/ComingSoon         a marker, takes no taps
//         PlayGame/CombatModeButton        -> SelectCharUI::CombatMode_Click (character carousel)
//         PlayGame/PhotoModeButton         -> SelectCharUI::PhotoMode_Click (pose carousel)
//                                          ModeTabsUI on PlayGame: each tab's Selected bar
//         PlayGame/SelectCombatButton      -> SelectCharUI::SelectCombatChar_Click (FIGHT: practice)
//         PlayGame/SelectRewardedButton    -> SelectCharUI::SelectRewardedChar_Click (BATTLE: refereed, rewarded)
//         PlayGame/SelectPhotoButton       -> SelectCharUI::SelectPhotoMode_Click, then MainView::OpenPhotoScene (with a character)
//       ShopInfo/BundleMenu|CoinMenu|GemMenu/<itemID>/Buy    -> ShopItemUI::BuyButton_Click
//       LeftArrow, RightArrow              -> SelectCharUI::ChangeIndex_Click(-1 / +1)
//       CharSelectBar/Viewport/Content/<charID>              -> CharButtonUI::SelectClick (drag the strip too)
//       CharPoseSelectBar/Viewport/Content/<poseID>          -> CharPoseButtonUI::SelectClick
//     ARTypePanel                          the arena choice (hidden at start)
//       IndoorButton                       -> MainView::SelectIndoorMode_Click
//       OutdoorButton                      -> MainView::SelectOutdoorMode_Click
//       BackButton                         -> MainView::OpenMainMenu
//     TopInfoMenu                          TopInfoMenuUI: CoinText, GemText (hidden at start)
//       CoinShopButton, GemShopButton      -> MainView::OpenMainMenu, then SelectCharUI::OpenCoinShop / OpenGemShop
//       SettingsButton                     -> SettingsView::Close, which shows the panel
//     SettingsPanel                        SettingsView over a dimmed backdrop (hidden at start)
//       Frame/SoundBlock                   SoundSettingsUI: Music|Effects/Down, Up; MuteButton
//       Frame/AboutBlock/Version           the game's version
//       AccountBlock/AccountButton         -> AccountSettingsUI::Open (the page: AccountPage.cpp)
//       AccountPage                        AccountSettingsUI (hidden at start)
//       Frame/CloseButton                  -> SettingsView::Open, which hides it
//     FeedbackBoard                        FeedbackBoardUI; a tap anywhere on it closes it (hidden at start)
//       Text, CloseButton                  -> FeedbackBoardUI::Close_Click
//       OfferButton                        -> ShopOfferUI::Offer_Click (the shop a refusal wants)
//     LoadingView                          the overlay, swallowing taps; Circle spins (hidden at start)
//       PendingNotice                      what a purchase left pending waits for (hidden)
//         Text, DismissButton              -> PendingPurchaseUI::Dismiss_Click
//     PurchaseToast                        ToastUI: the item a purchase granted (hidden)
#include "game/scenes/menu/MainMenuScene.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/components/ui/MenuComponentBuilders.h"
#include "components/ui/PhotoPoseChoiceUI.h"
#include "components/ui/ToastUI.h"
#include "game/managers/SoundSettings.h"
#include "game/data/Item_SO.h"
#include "scenes/menu/AccountPage.h"
#include "scenes/SceneSound.h"
#include "game/scenes/menu/MainMenuSceneNames.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/TypeScale.h"
#include "views/menu/FeedbackBoardUI.h"
#include "game/views/menu/LoadingCircle.h"
#include "game/views/menu/LoginUI.h"
#include "game/views/menu/MainView.h"
#include "game/views/menu/ModeTabsUI.h"
#include "game/views/menu/PendingPurchaseUI.h"
#include "game/views/menu/PurchaseConfirmationUI.h"
#include "game/views/menu/SoundSettingsUI.h"
#include "game/views/menu/SelectCharUI.h"
#include "game/views/menu/SettingsView.h"
#include "game/views/menu/ShopOfferUI.h"
#include "game/views/menu/SignInNoticeUI.h"
#include "game/views/menu/TakenBackNoticeUI.h"
#include "game/views/menu/TopInfoMenuUI.h"

namespace game {

namespace {

namespace w = menu_widgets;
namespace n = menu_names;
using engine::GameObject;
using engine::Vector2;

#ifndef ZEPHON_VERSION
#define ZEPHON_VERSION "dev"
#endif
constexpr const char* VERSION_TEXT = "Version " ZEPHON_VERSION;

constexpr const char* CLICK_CLIP = "ui/click";
constexpr const char* BACK_CLIP = "ui/back";
constexpr const char* PURCHASE_CLIP = "ui/purchase";
constexpr const char* ERROR_CLIP = "ui/error";
constexpr const char* MENU_THEME = "music/menu_theme";
constexpr const char* UI_GROUP = "UI";
constexpr const char* BACKGROUNDS[] = {"backgrounds/menu_1", "backgrounds/menu_2", "backgrounds/menu_3"};
// Where the shop menus' item assets lie; an asset is matched to its catalog item by name.
constexpr const char* SHOP_ITEM_FOLDER = "Shop/";
constexpr int SHOP_SLOTS = 3;

// The showcase sits between the name and the card's buttons: the model from y 1380 down to its
// plinth's front edge at about 700 of the reference column, clear of the play controls and the
// purchase panel; the camera is fitted to the column, so this holds on every screen.
constexpr engine::Vector3 SHOWCASE_CAMERA{0.0f, 1.55f, -5.2f};
constexpr float SHOWCASE_PITCH = 12.0f;
// Travelling away from the camera and only half down, so the faces the player sees get most of
// the light and the plinth's top still reads.
constexpr engine::Vector3 SHOWCASE_LIGHT{-0.3f, -0.8f, 1.0f};

const engine::Color DIM{0.0f, 0.0f, 0.0f, 0.6f};
const engine::Color BAR_FILL{0.31f, 0.49f, 1.0f, 1.0f};
const engine::Color HEADING{0.62f, 0.72f, 1.0f, 1.0f};

// Every place on the menu's screens, in reference units from the parent's centre unless an
// anchor says otherwise.
using w::Place;

namespace login_layout {
// The game's logo (its name under the hero's shield) heads the sign-in screen.
constexpr Place LOGO{{1000.0f, 420.0f}, {0.0f, 560.0f}};
constexpr Place BUTTON{{760.0f, 150.0f}, {0.0f, -560.0f}};
// Between the logo and the sign-in button.
constexpr Place NOTICE{{900.0f, 460.0f}, {0.0f, 0.0f}};
constexpr Place NOTICE_TEXT{{820.0f, 240.0f}, {0.0f, 80.0f}};
constexpr Place NOTICE_BUTTON{{420.0f, 110.0f}, {0.0f, -140.0f}};
constexpr float NOTICE_FONT = type_scale::BODY;
} // namespace login_layout

namespace card_layout {
constexpr Place CARD{{1080.0f, 1400.0f}, {0.0f, 0.0f}};
constexpr Place RARITY{{600.0f, 70.0f}, {0.0f, 620.0f}};
constexpr Place NAME{{700.0f, 110.0f}, {0.0f, 530.0f}};
constexpr Place LOCK{{96.0f, 96.0f}, {420.0f, 530.0f}};
constexpr float RARITY_FONT = type_scale::BODY;
constexpr float NAME_FONT = type_scale::TITLE;
// Below the plinth, over the carousel.
constexpr float CONTROLS_Y = -460.0f;
constexpr Place PLAY{{1000.0f, 300.0f}, {0.0f, CONTROLS_Y}};
constexpr Place COMBAT_TAB{{300.0f, 90.0f}, {-160.0f, 135.0f}};
constexpr Place PHOTO_TAB{{300.0f, 90.0f}, {160.0f, 135.0f}};
// The bar under the selected tab.
constexpr Place TAB_MARKER{{220.0f, 10.0f}, {0.0f, -52.0f}};
const engine::Color TAB_MARKER_COLOR{1.0f, 0.8f, 0.25f, 1.0f};
// Practice, the rewarded battle and the photo, side by side.
constexpr Place FIGHT{{300.0f, 120.0f}, {-330.0f, -45.0f}};
constexpr Place BATTLE{{300.0f, 120.0f}, {0.0f, -45.0f}};
constexpr Place TAKE_PHOTO{{300.0f, 120.0f}, {330.0f, -45.0f}};
constexpr Place SHOPS{{1080.0f, 1000.0f}, {0.0f, 40.0f}};
// The arrows keep to the margins the shop cards leave.
constexpr Place LEFT_ARROW{{90.0f, 180.0f}, {-485.0f, 0.0f}};
constexpr Place RIGHT_ARROW{{90.0f, 180.0f}, {485.0f, 0.0f}};
// The carousels: a strip almost the column's width, square buttons.
constexpr Vector2 STRIP{1000.0f, 240.0f};
constexpr Vector2 CHAR_BUTTON{200.0f, 200.0f};
constexpr Vector2 POSE_BUTTON{200.0f, 220.0f};
constexpr float STRIP_SPACING = 20.0f;
constexpr float STRIP_Y = -720.0f;
} // namespace card_layout

namespace arena_layout {
constexpr Place TITLE{{1000.0f, 120.0f}, {0.0f, 420.0f}};
constexpr Place INDOOR{{700.0f, 220.0f}, {0.0f, 140.0f}};
constexpr Place OUTDOOR{{700.0f, 220.0f}, {0.0f, -140.0f}};
constexpr Place BACK{{360.0f, 110.0f}, {0.0f, -520.0f}};
constexpr float TITLE_FONT = type_scale::TITLE;
} // namespace arena_layout

// The header hangs from the top of the screen across its whole width; its balances keep to the
// middle, the settings button to the right edge.
namespace header_layout {
constexpr float HEIGHT = 140.0f;
constexpr float Y = -HEIGHT * 0.5f; // from the top
constexpr Place COIN_ICON{{80.0f, 80.0f}, {-470.0f, 0.0f}};
constexpr Place COIN_TEXT{{220.0f, 80.0f}, {-320.0f, 0.0f}};
constexpr Place COIN_SHOP{{70.0f, 70.0f}, {-170.0f, 0.0f}};
constexpr Place GEM_ICON{{80.0f, 80.0f}, {-60.0f, 0.0f}};
constexpr Place GEM_TEXT{{220.0f, 80.0f}, {90.0f, 0.0f}};
constexpr Place GEM_SHOP{{70.0f, 70.0f}, {240.0f, 0.0f}};
constexpr Place SETTINGS{{100.0f, 100.0f}, {-80.0f, 0.0f}}; // from the right edge
constexpr float BALANCE_FONT = type_scale::HEADLINE;
} // namespace header_layout

// The settings panel: an opaque frame of blocks, one above the other.
namespace settings_layout {
constexpr Place FRAME{{940.0f, 1100.0f}, {0.0f, 0.0f}};
constexpr Place TITLE{{800.0f, 120.0f}, {0.0f, 470.0f}};
constexpr Place SOUND_BLOCK{{880.0f, 420.0f}, {0.0f, 170.0f}};
constexpr Place SOUND_HEADING{{800.0f, 70.0f}, {0.0f, 170.0f}};
constexpr float MUSIC_ROW_Y = 70.0f;
constexpr float EFFECTS_ROW_Y = -40.0f;
constexpr Place ROW_LABEL{{220.0f, 70.0f}, {-320.0f, 0.0f}};
constexpr Place ROW_DOWN{{90.0f, 90.0f}, {-165.0f, 0.0f}};
constexpr Place ROW_BAR{{280.0f, 36.0f}, {40.0f, 0.0f}};
constexpr Place ROW_UP{{90.0f, 90.0f}, {245.0f, 0.0f}};
constexpr Place ROW_VALUE{{120.0f, 70.0f}, {365.0f, 0.0f}};
constexpr Place MUTE{{320.0f, 90.0f}, {0.0f, -155.0f}};
constexpr Place ABOUT_BLOCK{{880.0f, 100.0f}, {0.0f, -130.0f}};
// The account block lies on the panel over the frame, its page over both.
constexpr Place ACCOUNT_BLOCK{{760.0f, 110.0f}, {0.0f, -290.0f}};
constexpr Place VERSION{{800.0f, 60.0f}, {0.0f, 0.0f}};
constexpr Place CLOSE{{360.0f, 110.0f}, {0.0f, -460.0f}};
constexpr float TITLE_FONT = type_scale::TITLE;
constexpr float HEADING_FONT = type_scale::BODY;
constexpr float ROW_FONT = type_scale::DETAIL;
} // namespace settings_layout

namespace overlay_layout {
constexpr Place BOARD_FRAME{{900.0f, 600.0f}, {0.0f, 0.0f}};
constexpr Place BOARD_TEXT{{820.0f, 360.0f}, {0.0f, 60.0f}};
constexpr Place BOARD_CLOSE{{320.0f, 110.0f}, {0.0f, -200.0f}};
// Beside the close button, which moves aside for it.
constexpr Place BOARD_OFFER{{360.0f, 110.0f}, {200.0f, -200.0f}};
constexpr float BOARD_BUTTONS_APART = 400.0f;
constexpr float BOARD_FONT = type_scale::BODY;
constexpr Place CIRCLE{{220.0f, 220.0f}, {0.0f, 0.0f}};
constexpr Place NOTICE{{900.0f, 520.0f}, {0.0f, -420.0f}};
constexpr Place NOTICE_TEXT{{820.0f, 300.0f}, {0.0f, 70.0f}};
constexpr Place NOTICE_BUTTON{{320.0f, 110.0f}, {0.0f, -170.0f}};
constexpr float NOTICE_FONT = type_scale::BODY;
// Under the header, over the card.
constexpr Place TOAST{{760.0f, 140.0f}, {0.0f, -260.0f}}; // from the top
constexpr float TOAST_FONT = type_scale::BODY;
} // namespace overlay_layout

void Hide(GameObject& object) { object.SetActive(false); }

using w::Button;
using w::Label;

engine::ui::Image& Picture(const char* name, GameObject& parent, const Place& place, const engine::Sprite* sprite,
    engine::Color color = {})
{
    auto& image = w::Image(name, parent, place.size, place.pos, sprite, color);
    image.raycastTarget = false;
    return image;
}

struct MenuSounds {
    engine::AudioSource* click = nullptr;
    engine::AudioSource* back = nullptr;
    engine::AudioSource* purchase = nullptr;
    engine::AudioSource* error = nullptr;
};

MenuSounds BuildSounds()
{
    MenuSounds sounds;
    sounds.click = &SceneSound("MenuAudio", CLICK_CLIP, UI_GROUP);
    sounds.back = &SceneSound("BackAudio", BACK_CLIP, UI_GROUP);
    sounds.purchase = &SceneSound("PurchaseAudio", PURCHASE_CLIP, UI_GROUP);
    sounds.error = &SceneSound("ErrorAudio", ERROR_CLIP, UI_GROUP);
    engine::AudioSource& music = SceneSound(n::MENU_MUSIC, MENU_THEME, SoundSettings::MUSIC_GROUP);
    music.loop = true;
    music.playOnAwake = true;
    return sounds;
}

void BuildShowcaseWorld(GameObject& canvas)
{
    auto& camera = GameObject::Create("MenuCamera").AddComponent<engine::render::Camera>();
    camera.transform().SetLocalPosition(SHOWCASE_CAMERA);
    camera.transform().SetLocalEulerAngles({SHOWCASE_PITCH, 0.0f, 0.0f});
    // On a screen taller than the reference the picture grows with it, so a tall phone's height
    // goes to the model rather than to empty bands.
    camera.frame = w::StretchTall(w::ViewFrame("ShowcaseFrame", canvas), w::REFERENCE_RESOLUTION.y)
                       .GetComponent<engine::ui::RectTransform>();
    GameObject::Create("MenuLight").AddComponent<engine::render::DirectionalLight>().direction = SHOWCASE_LIGHT;
}

LoginUI& BuildLoginPanel(GameObject& canvas, MainView& mainView, const MenuSounds& sounds)
{
    using namespace login_layout;
    GameObject& panel = w::Panel(n::LOGIN_PANEL, canvas);
    auto& background = panel.AddComponent<engine::ui::Image>();
    background.sprite = engine::Resources::LoadSprite(BACKGROUNDS[0]);
    auto& login = panel.AddComponent<LoginUI>();
    login.charBgImage = &background;
    for (const char* name : BACKGROUNDS) login.charList.push_back(engine::Resources::LoadSprite(name));

    Picture(n::LOGO, panel, LOGO, engine::Resources::LoadSprite("ui/logo"));
    auto& android = Button(n::ANDROID_LOGIN, panel, BUTTON, "SIGN IN", sounds.click);
    android.onClick.AddListener(login, &LoginUI::LoginButton_Click);
    auto& ios = Button(n::IOS_LOGIN, panel, BUTTON, "SIGN IN", sounds.click);
    ios.onClick.AddListener(login, &LoginUI::LoginButton_Click);
    auto& play = Button(n::PLAY, panel, BUTTON, "PLAY", sounds.click);
    play.onClick.AddListener(login, &LoginUI::StartGame_Click);
    // The panel shows the running platform's button when it starts.
    Hide(android.gameObject());
    Hide(ios.gameObject());
    Hide(play.gameObject());
    login.androidLoginButton = &android.gameObject();
    login.iOSLoginButton = &ios.gameObject();
    login.playButton = &play.gameObject();

    auto& failure = mainView.gameObject().AddComponent<SignInNoticeUI>();
    failure.login = &login;
    GameObject& notice = Picture(n::SIGN_IN_NOTICE, panel, NOTICE, nullptr, w::PLATE).gameObject();
    Label(n::SIGN_IN_NOTICE_TEXT, notice, NOTICE_TEXT, SignInNoticeUI::MESSAGE, NOTICE_FONT);
    Button(n::TRY_AGAIN, notice, NOTICE_BUTTON, SignInNoticeUI::TRY_AGAIN_TEXT, sounds.click)
        .onClick.AddListener(failure, &SignInNoticeUI::TryAgain_Click);
    failure.notice = &notice;
    Hide(notice);
    Hide(panel);
    return login;
}

ShopMenuUI& BuildShop(GameObject& shopInfo, const std::string& name, const std::vector<const Item_SO*>& items)
{
    return BuildShopMenu(shopInfo, name, SHOP_SLOTS, engine::Resources::LoadSprite("ui/coin"),
        engine::Resources::LoadSprite("ui/gem"), items);
}

// Every button a component builder made gets the click sound as well.
void AddClickSounds(GameObject& root, engine::AudioSource* click)
{
    if (root.GetComponent<engine::ui::Button>()) w::AddClickSound(root, click);
    for (const auto& child : root.children()) AddClickSounds(*child, click);
}

// The play controls on the card: the carousel's mode tabs, FIGHT, BATTLE and TAKE PHOTO.
void BuildPlayGame(GameObject& card, SelectCharUI& screen, MainView& mainView, engine::AudioSource* click)
{
    using namespace card_layout;
    GameObject& play = w::Rect(n::PLAY_GAME, card, PLAY.size, PLAY.pos);
    screen.playGameContainer = &play;
    auto& combatTab = Button(n::COMBAT_MODE_TAB, play, COMBAT_TAB, "COMBAT", click);
    combatTab.onClick.AddListener(screen, &SelectCharUI::CombatMode_Click);
    auto& photoTab = Button(n::PHOTO_MODE_TAB, play, PHOTO_TAB, "PHOTO", click);
    photoTab.onClick.AddListener(screen, &SelectCharUI::PhotoMode_Click);
    screen.combatModeButton = &combatTab.gameObject();
    screen.photoModeButton = &photoTab.gameObject();
    auto& tabs = play.AddComponent<ModeTabsUI>();
    for (auto [tab, button] : {std::pair{&tabs.combat, &combatTab}, std::pair{&tabs.photo, &photoTab}}) {
        tab->face = button->GetComponent<engine::ui::Image>();
        tab->marker = &Picture(n::TAB_MARKER, button->gameObject(), TAB_MARKER, nullptr, TAB_MARKER_COLOR).gameObject();
    }
    auto& fight = Button(n::SELECT_COMBAT, play, FIGHT, "FIGHT", click);
    fight.onClick.AddListener(screen, &SelectCharUI::SelectCombatChar_Click);
    auto& battle = Button(n::SELECT_REWARDED, play, BATTLE, "BATTLE", click);
    battle.onClick.AddListener(screen, &SelectCharUI::SelectRewardedChar_Click);
    auto& photo = Button(n::SELECT_PHOTO, play, TAKE_PHOTO, "TAKE PHOTO", click);
    photo.onClick.AddListener(screen, &SelectCharUI::SelectPhotoMode_Click);
    photo.onClick.AddListener([&screen, &mainView] {
        if (screen.ShowsCharacter()) mainView.OpenPhotoScene();
    });
    // Nothing to play with until the card draws an owned character: a tap on FIGHT before the
    // strip has chosen its entry would go nowhere.
    play.SetActive(false);
}

// The card: the character's rarity, name and lock, its purchase panel and the play controls.
void BuildCard(GameObject& panel, SelectCharUI& screen, MainView& mainView, engine::AudioSource* click)
{
    using namespace card_layout;
    GameObject& card = w::Rect(n::CHARACTER_INFO, panel, CARD.size, CARD.pos);
    screen.characterInfoCanvas = &card;
    screen.rarityLabel = &Label(n::RARITY_LABEL, card, RARITY, "", RARITY_FONT);
    screen.charNameLabel = &Label(n::NAME_LABEL, card, NAME, "", NAME_FONT);
    screen.lockedIcon = &Picture(n::LOCKED_ICON, card, LOCK, engine::Resources::LoadSprite("ui/lock")).gameObject();

    PurchaseCharacterUI& purchase = BuildPurchaseCharacterPanel(card, engine::Resources::LoadSprite("ui/coin"),
        engine::Resources::LoadSprite("ui/gem"));
    purchase.transform().SetLocalPosition({0.0f, CONTROLS_Y, 0.0f});
    screen.purchaseGameUI = &purchase;
    BuildPlayGame(card, screen, mainView, click);
    // On a taller screen the card grows with it: the rarity, name and lock keep to its top,
    // the purchase and play controls to its bottom, and the model between them grows.
    w::StretchTall(card, w::REFERENCE_RESOLUTION.y);
    for (GameObject* top : {&screen.rarityLabel->gameObject(), &screen.charNameLabel->gameObject(), screen.lockedIcon})
        w::PinToEdge(*top, w::TOP.y, CARD.size.y);
    for (GameObject* bottom : {&purchase.gameObject(), screen.playGameContainer}) w::PinToEdge(*bottom, w::BOTTOM.y, CARD.size.y);
}

// The shops, hidden until one is opened.
void BuildShops(GameObject& panel, SelectCharUI& screen, const std::vector<const Item_SO*>& items)
{
    using namespace card_layout;
    GameObject& shopInfo = w::Rect(n::SHOP_INFO, panel, SHOPS.size, SHOPS.pos);
    screen.shopInfoCanvas = &shopInfo;
    screen.bundleMenu = &BuildShop(shopInfo, n::BUNDLE_MENU, items);
    screen.coinMenu = &BuildShop(shopInfo, n::COIN_MENU, items);
    screen.gemMenu = &BuildShop(shopInfo, n::GEM_MENU, items);
    Hide(shopInfo);
}

// The arrows and both carousels.
void BuildCarousels(GameObject& panel, SelectCharUI& screen, engine::AudioSource* click)
{
    using namespace card_layout;
    auto& left = Button(n::LEFT_ARROW, panel, LEFT_ARROW, "<", click);
    left.onClick.AddListener([&screen] { screen.ChangeIndex_Click(-1); });
    auto& right = Button(n::RIGHT_ARROW, panel, RIGHT_ARROW, ">", click);
    right.onClick.AddListener([&screen] { screen.ChangeIndex_Click(+1); });
    screen.leftArrowButton = &left.gameObject();
    screen.rightArrowButton = &right.gameObject();

    // The strips keep to the screen's bottom.
    CharSelectBarUI& bar = BuildCharSelectBar(panel, STRIP, CHAR_BUTTON, STRIP_SPACING);
    bar.transform().SetLocalPosition({0.0f, STRIP_Y, 0.0f});
    w::PinToEdge(bar.gameObject(), w::BOTTOM.y, w::REFERENCE_RESOLUTION.y);
    screen.charSelectBarUI = &bar;
    CharPoseSelectBarUI& poses = BuildCharPoseSelectBar(panel, STRIP, POSE_BUTTON, STRIP_SPACING,
        {engine::Resources::LoadSprite("backgrounds/pose_zephon"), engine::Resources::LoadSprite("backgrounds/pose_kaiju")});
    poses.transform().SetLocalPosition({0.0f, STRIP_Y, 0.0f});
    w::PinToEdge(poses.gameObject(), w::BOTTOM.y, w::REFERENCE_RESOLUTION.y);
    screen.charPoseSelectBarUI = &poses;
}

SelectCharUI& BuildSelectCharPanel(GameObject& canvas, MainView& mainView, const MenuSounds& sounds,
    engine::AudioSource& selectSound, const std::vector<const Item_SO*>& items)
{
    GameObject& panel = w::Panel(n::SELECT_CHAR, canvas);
    auto& screen = panel.AddComponent<SelectCharUI>();
    screen.selectCharSound = &selectSound;
    BuildCard(panel, screen, mainView, sounds.click);
    BuildShops(panel, screen, items);
    BuildCarousels(panel, screen, sounds.click);
    // The tabs show which carousel is up.
    auto& tabs = *screen.playGameContainer->GetComponent<ModeTabsUI>();
    tabs.combat.carousel = &screen.charSelectBarUI->gameObject();
    tabs.photo.carousel = &screen.charPoseSelectBarUI->gameObject();
    AddClickSounds(panel, sounds.click);
    Hide(panel);
    return screen;
}

GameObject& BuildARTypePanel(GameObject& canvas, MainView& mainView, const MenuSounds& sounds)
{
    using namespace arena_layout;
    GameObject& panel = w::Panel(n::AR_TYPE, canvas);
    Label("Title", panel, TITLE, "CHOOSE YOUR ARENA", TITLE_FONT);
    auto& indoor = Button(n::INDOOR, panel, INDOOR, "TABLE TOP", sounds.click);
    indoor.onClick.AddListener(mainView, &MainView::SelectIndoorMode_Click);
    auto& outdoor = Button(n::OUTDOOR, panel, OUTDOOR, "LIFE SIZE", sounds.click);
    outdoor.onClick.AddListener(mainView, &MainView::SelectOutdoorMode_Click);
    auto& back = Button(n::AR_TYPE_BACK, panel, BACK, "BACK", sounds.back);
    back.onClick.AddListener(mainView, &MainView::OpenMainMenu);
    Hide(panel);
    return panel;
}

TopInfoMenuUI& BuildTopInfoMenu(GameObject& canvas, MainView& mainView, SelectCharUI& screen, const MenuSounds& sounds)
{
    using namespace header_layout;
    GameObject& header = w::StretchAcross(w::Rect(n::TOP_INFO, canvas, {w::REFERENCE_RESOLUTION.x, HEIGHT}, {0.0f, Y}), 1.0f);
    GameObject& background = Picture("Background", header, {{0.0f, 0.0f}, {0.0f, 0.0f}}, engine::Resources::LoadSprite("ui/panel")).gameObject();
    background.GetComponent<engine::ui::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    auto& top = header.AddComponent<TopInfoMenuUI>();
    Picture("CoinIcon", header, COIN_ICON, engine::Resources::LoadSprite("ui/coin"));
    // Each balance in its currency's colour, the colour of the icon beside it.
    const auto& currencyColors = CommonData::CharacterSetup::itemColor();
    top.coinText = &Label(n::COIN_TEXT, header, COIN_TEXT, "0", BALANCE_FONT);
    top.coinText->color = currencyColors.at(CommonData::BackendSetup::COIN);
    // From the arena panel too: back to the selection screen first, which then shows the shop.
    auto& coinShop = Button(n::COIN_SHOP, header, COIN_SHOP, "+", sounds.click);
    coinShop.onClick.AddListener(mainView, &MainView::OpenMainMenu);
    coinShop.onClick.AddListener(screen, &SelectCharUI::OpenCoinShop);
    Picture("GemIcon", header, GEM_ICON, engine::Resources::LoadSprite("ui/gem"));
    top.gemText = &Label(n::GEM_TEXT, header, GEM_TEXT, "0", BALANCE_FONT);
    top.gemText->color = currencyColors.at(CommonData::BackendSetup::GEM);
    auto& gemShop = Button(n::GEM_SHOP, header, GEM_SHOP, "+", sounds.click);
    gemShop.onClick.AddListener(mainView, &MainView::OpenMainMenu);
    gemShop.onClick.AddListener(screen, &SelectCharUI::OpenGemShop);
    auto& settings = Button(n::SETTINGS, header, SETTINGS, "", sounds.click, engine::Resources::LoadSprite("ui/settings"));
    w::AnchorAt(settings.gameObject(), w::RIGHT);
    Hide(header);
    return top;
}

// One volume row: its name, a step down, the level's bar, a step up and the level in percent.
void BuildVolumeRow(GameObject& block, const char* name, const char* caption, float y, SoundSettingsUI& sound,
    engine::ui::Image*& fill, engine::ui::Label*& value, void (SoundSettingsUI::*down)(), void (SoundSettingsUI::*up)(),
    engine::AudioSource* click)
{
    using namespace settings_layout;
    GameObject& row = w::Rect(name, block, {SOUND_BLOCK.size.x, ROW_DOWN.size.y}, {0.0f, y});
    Label("Label", row, ROW_LABEL, caption, ROW_FONT);
    Button(n::ROW_DOWN, row, ROW_DOWN, "-", click).onClick.AddListener(sound, down);
    auto& track = Picture("Bar", row, ROW_BAR, nullptr, w::WELL);
    // The fill grows rightwards from the track's left end.
    auto& level = w::Image("Fill", track.gameObject(), ROW_BAR.size, {-ROW_BAR.size.x * 0.5f, 0.0f}, nullptr, BAR_FILL);
    level.raycastTarget = false;
    level.GetComponent<engine::ui::RectTransform>()->SetPivot({0.0f, 0.5f});
    fill = &level;
    Button(n::ROW_UP, row, ROW_UP, "+", click).onClick.AddListener(sound, up);
    value = &Label(n::ROW_VALUE, row, ROW_VALUE, "", ROW_FONT);
}

SettingsView& BuildSettingsPanel(GameObject& canvas, MainView& mainView, const MenuSounds& sounds)
{
    using namespace settings_layout;
    GameObject& panel = w::Panel(n::SETTINGS_PANEL, canvas);
    // The backdrop dims the menu and takes every tap that misses the frame.
    panel.AddComponent<engine::ui::Image>().color = DIM;
    auto& settings = panel.AddComponent<SettingsView>();
    GameObject& frame = w::Image(n::SETTINGS_FRAME, panel, FRAME.size, FRAME.pos, nullptr, w::PLATE).gameObject();
    Label("Title", frame, TITLE, "SETTINGS", TITLE_FONT);

    GameObject& soundBlock = w::Rect(n::SOUND_BLOCK, frame, SOUND_BLOCK.size, SOUND_BLOCK.pos);
    auto& sound = soundBlock.AddComponent<SoundSettingsUI>();
    sound.barWidth = ROW_BAR.size.x;
    Label("Heading", soundBlock, SOUND_HEADING, "SOUND", HEADING_FONT).color = HEADING;
    BuildVolumeRow(soundBlock, n::MUSIC_ROW, "MUSIC", MUSIC_ROW_Y, sound, sound.musicFill, sound.musicValue,
        &SoundSettingsUI::MusicDown_Click, &SoundSettingsUI::MusicUp_Click, sounds.click);
    BuildVolumeRow(soundBlock, n::EFFECTS_ROW, "EFFECTS", EFFECTS_ROW_Y, sound, sound.effectsFill, sound.effectsValue,
        &SoundSettingsUI::EffectsDown_Click, &SoundSettingsUI::EffectsUp_Click, sounds.click);
    auto& mute = Button(n::MUTE, soundBlock, MUTE, SoundSettingsUI::MUTE_TEXT, sounds.click);
    mute.onClick.AddListener(sound, &SoundSettingsUI::Mute_Click);
    sound.muteLabel = mute.gameObject().Find(w::CAPTION)->GetComponent<engine::ui::Label>();

    GameObject& about = w::Rect(n::ABOUT_BLOCK, frame, ABOUT_BLOCK.size, ABOUT_BLOCK.pos);
    Label(n::VERSION, about, VERSION, VERSION_TEXT, ROW_FONT).color = HEADING;

    auto& close = Button(n::SETTINGS_CLOSE, frame, CLOSE, "CLOSE", sounds.back);
    close.onClick.AddListener(settings, &SettingsView::Open);
    BuildAccountBlock(w::Rect(n::ACCOUNT_BLOCK, panel, ACCOUNT_BLOCK.size, ACCOUNT_BLOCK.pos), panel, mainView, sounds.click);
    Hide(panel);
    return settings;
}

void BuildFeedbackBoard(GameObject& canvas, MainView& mainView, const MenuSounds& sounds)
{
    using namespace overlay_layout;
    GameObject& board = w::Panel(n::FEEDBACK_BOARD, canvas);
    auto& shade = board.AddComponent<engine::ui::Image>();
    shade.color = DIM;
    auto& closer = board.AddComponent<FeedbackBoardUI>();
    auto& tapAnywhere = board.AddComponent<engine::ui::Button>();
    tapAnywhere.targetGraphic = &shade;
    tapAnywhere.onClick.AddListener(closer, &FeedbackBoardUI::Close_Click);
    w::AddClickSound(board, sounds.back);
    Picture("Frame", board, BOARD_FRAME, nullptr, w::PLATE);
    mainView.feedbackText = &Label(n::FEEDBACK_TEXT, board, BOARD_TEXT, "", BOARD_FONT);
    auto& close = Button(n::FEEDBACK_CLOSE, board, BOARD_CLOSE, "OK", sounds.back);
    close.onClick.AddListener(closer, &FeedbackBoardUI::Close_Click);
    mainView.feedbackBoard = &board;
    // A refusal for want of coins or gems offers their shop.
    auto& offer = mainView.gameObject().AddComponent<ShopOfferUI>();
    offer.board = &board;
    offer.mainView = &mainView;
    offer.selectCharUI = mainView.selectCharUI;
    auto& offerButton = Button(n::FEEDBACK_OFFER, board, BOARD_OFFER, ShopOfferUI::COIN_OFFER_TEXT, sounds.click);
    offerButton.onClick.AddListener(offer, &ShopOfferUI::Offer_Click);
    offer.offerButton = &offerButton.gameObject();
    offer.offerLabel = offerButton.gameObject().Find(w::CAPTION)->GetComponent<engine::ui::Label>();
    offer.closeButton = close.GetComponent<engine::ui::RectTransform>();
    offer.buttonsApart = BOARD_BUTTONS_APART;
    Hide(offerButton.gameObject());
    // The board also says what a refund took from the wallet while the game was closed.
    auto& takenBack = mainView.gameObject().AddComponent<TakenBackNoticeUI>();
    takenBack.board = &board;
    takenBack.text = mainView.feedbackText;
    Hide(board);
}

void BuildLoadingView(GameObject& canvas, MainView& mainView, const MenuSounds& sounds)
{
    using namespace overlay_layout;
    GameObject& overlay = w::Panel(n::LOADING, canvas);
    overlay.AddComponent<engine::ui::Image>().color = DIM; // a raycast target: taps stop here
    auto& circle = Picture("Circle", overlay, CIRCLE, engine::Resources::LoadSprite("ui/loading"));
    circle.gameObject().AddComponent<LoadingCircle>();
    mainView.loadingView = &overlay;

    auto& pending = mainView.gameObject().AddComponent<PendingPurchaseUI>();
    pending.loadingView = &overlay;
    GameObject& notice = Picture(n::PENDING_NOTICE, overlay, NOTICE, nullptr, w::PLATE).gameObject();
    Label(n::PENDING_TEXT, notice, NOTICE_TEXT, PendingPurchaseUI::MESSAGE, NOTICE_FONT);
    Button(n::PENDING_DISMISS, notice, NOTICE_BUTTON, "OK", sounds.back).onClick.AddListener(pending, &PendingPurchaseUI::Dismiss_Click);
    pending.notice = &notice;
    Hide(notice);
    Hide(overlay);
}

void BuildPurchaseConfirmation(GameObject& canvas, MainView& mainView, const MenuSounds& sounds,
    const std::vector<const Item_SO*>& items)
{
    using namespace overlay_layout;
    auto& confirmation = mainView.gameObject().AddComponent<PurchaseConfirmationUI>();
    confirmation.purchaseSound = sounds.purchase;
    confirmation.errorSound = sounds.error;
    confirmation.shopDataItems = items;
    GameObject& toast = w::AnchorAt(w::Toast(n::PURCHASE_TOAST, canvas, TOAST.size, TOAST.pos, TOAST_FONT), w::TOP);
    confirmation.toast = toast.GetComponent<ToastUI>();
}

} // namespace

void BuildMainMenuScene(engine::Engine& engine)
{
    (void)engine;
    auto& mainView = GameObject::Create("MainView").AddComponent<MainView>();
    // Starts with the scene's first frame, before the pose carousel first selects a pose.
    mainView.gameObject().AddComponent<PhotoPoseChoiceUI>();
    const MenuSounds sounds = BuildSounds();
    auto& selectSound = GameObject::Create("SelectCharSound").AddComponent<engine::AudioSource>();
    const std::vector<const Item_SO*> items = engine::Resources::LoadAll<Item_SO>(SHOP_ITEM_FOLDER);

    GameObject& canvas = w::Canvas(n::CANVAS);
    BuildShowcaseWorld(canvas);
    // The showcase starts with the scene's first frame, before the selection screen first
    // starts and raises its first selection.
    ModelContainerUI& showcase = BuildModelShowcase(GameObject::Create(n::SHOWCASE));
    showcase.Follow(SelectCharUI::SelectChar_Event);
    mainView.modelContainerUI = &showcase;

    mainView.loginViewUI = &BuildLoginPanel(canvas, mainView, sounds);
    mainView.selectCharUI = &BuildSelectCharPanel(canvas, mainView, sounds, selectSound, items);
    mainView.selectARTypeUI = &BuildARTypePanel(canvas, mainView, sounds);
    // The header is drawn over the full-screen panels, under the settings panel it opens.
    mainView.topInfoMenuUI = &BuildTopInfoMenu(canvas, mainView, *mainView.selectCharUI, sounds);
    SettingsView& settings = BuildSettingsPanel(canvas, mainView, sounds);
    canvas.Find(engine::OBJECT_PATH<n::TOP_INFO, n::SETTINGS>)->GetComponent<engine::ui::Button>()->onClick.AddListener(settings, &SettingsView::Close);
    BuildPurchaseConfirmation(canvas, mainView, sounds, items);
    BuildFeedbackBoard(canvas, mainView, sounds);
    BuildLoadingView(canvas, mainView, sounds);
}

} // namespace game
