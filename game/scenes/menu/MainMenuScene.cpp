// The menu scene's configuration.
//
// Tree (every tappable object; names are stable, see MainMenuScenePaths.h):
//   MainView                               MainView, the scene's root view
//   MenuAudio                              AudioSource "ui/click": the click every button copies
//   SelectCharSound                        AudioSource for the chosen character's select voice
//   MenuCamera, MenuLight                  the showcase's camera and light
//   Showcase/ModelShowcase/Models          ModelContainerUI; the selected model's copy goes under Models
//   Canvas                                 1080 x 1920 portrait, expanded to fit
//     LoginPanel                           LoginUI; its image is the random background (hidden at start)
//       AndroidLoginButton, IOSLoginButton -> LoginUI::LoginButton_Click
//       PlayButton                         -> LoginUI::StartGame_Click (hidden until signed in)
//     SelectCharPanel                      SelectCharUI (hidden at start)
//       CharacterInfo                      the card: RarityLabel, NameLabel, LockedIcon
//         PurchasePanel/BuyWithCoin|BuyWithGem|BuyForFree   -> PurchaseCharacterUI::BuyWithCurrencyButton_Click
//         PurchasePanel/ComingSoon         a marker, takes no taps
//         PlayGame/CombatModeButton        -> SelectCharUI::CombatMode_Click (character carousel)
//         PlayGame/PhotoModeButton         -> SelectCharUI::PhotoMode_Click (pose carousel)
//         PlayGame/SelectCombatButton      -> SelectCharUI::SelectCombatChar_Click
//         PlayGame/SelectPhotoButton       -> SelectCharUI::SelectPhotoMode_Click, then MainView::OpenPhotoScene
//       ShopInfo/BundleMenu|CoinMenu|GemMenu/<itemID>/Buy    -> ShopItemUI::BuyButton_Click
//       LeftArrow, RightArrow              -> SelectCharUI::ChangeIndex_Click(-1 / +1)
//       CharSelectBar/Viewport/Content/<charID>              -> CharButtonUI::SelectClick (drag the strip too)
//       CharPoseSelectBar/Viewport/Content/<poseID>          -> CharPoseButtonUI::SelectClick
//     ARTypePanel                          the arena choice (hidden at start)
//       IndoorButton                       -> MainView::SelectIndoorMode_Click
//       OutdoorButton                      -> MainView::SelectOutdoorMode_Click
//       BackButton                         -> MainView::OpenMainMenu
//     TopInfoMenu                          TopInfoMenuUI: CoinText, GemText (hidden at start)
//       CoinShopButton, GemShopButton      -> SelectCharUI::OpenCoinShop / OpenGemShop
//       SettingsButton                     -> SettingsView::Close, which shows the panel
//     SettingsPanel                        SettingsView (hidden at start)
//       AccountBlock/AccountButton         -> AccountSettingsUI::Open (the page: AccountPage.cpp)
//       AccountPage                        AccountSettingsUI (hidden at start)
//       CloseButton                        -> SettingsView::Open, which hides it
//     FeedbackBoard                        FeedbackBoardUI; a tap anywhere on it closes it (hidden at start)
//       Text, CloseButton                  -> FeedbackBoardUI::Close_Click
//     LoadingView                          the overlay, swallowing taps; Circle spins (hidden at start)
#include "game/scenes/menu/MainMenuScene.h"

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "game/components/ui/MenuComponentBuilders.h"
#include "game/data/Item_SO.h"
#include "game/scenes/menu/AccountPage.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/views/menu/FeedbackBoardUI.h"
#include "game/views/menu/LoadingCircle.h"
#include "game/views/menu/LoginUI.h"
#include "game/views/menu/MainView.h"
#include "game/views/menu/SelectCharUI.h"
#include "game/views/menu/SettingsView.h"
#include "game/views/menu/TopInfoMenuUI.h"

namespace game {

namespace {

namespace w = menu_widgets;
using engine::GameObject;
using engine::Vector2;

const engine::Color DIM{0.0f, 0.0f, 0.0f, 0.6f};
const engine::Color LOCK_TINT{0.9f, 0.2f, 0.2f, 1.0f};

constexpr const char* CLICK_CLIP = "ui/click";
constexpr const char* BACKGROUNDS[] = {"backgrounds/menu_1", "backgrounds/menu_2", "backgrounds/menu_3"};
// Where the shop menus' item assets lie; an asset is matched to its catalog item by name.
constexpr const char* SHOP_ITEM_FOLDER = "Shop/";
constexpr int SHOP_SLOTS = 3;

// The carousels: a strip almost the screen's width, square buttons.
constexpr Vector2 STRIP_SIZE{1000.0f, 240.0f};
constexpr Vector2 CHAR_BUTTON{200.0f, 200.0f};
constexpr Vector2 POSE_BUTTON{200.0f, 220.0f};
constexpr float STRIP_SPACING = 20.0f;
constexpr float STRIP_Y = -720.0f;
// The showcase sits between the name and the card's buttons: the model from y 1380 down to its
// plinth's front edge at about 700, clear of the play controls and the purchase panel.
constexpr engine::Vector3 SHOWCASE_CAMERA{0.0f, 1.55f, -5.2f};
constexpr float SHOWCASE_PITCH = 12.0f;
// Travelling away from the camera and only half down, so the faces the player sees get most of
// the light and the plinth's top still reads.
constexpr engine::Vector3 SHOWCASE_LIGHT{-0.3f, -0.8f, 1.0f};
// Below the plinth, over the carousel.
constexpr float CARD_CONTROLS_Y = -460.0f;
// The arrows keep to the margins the shop cards leave.
constexpr Vector2 ARROW{90.0f, 180.0f};
constexpr float ARROW_X = 485.0f;

void Hide(GameObject& object) { object.SetActive(false); }

engine::AudioSource& MenuAudio()
{
    auto& source = GameObject::Create("MenuAudio").AddComponent<engine::AudioSource>();
    source.clip = engine::Resources::LoadClip(CLICK_CLIP);
    source.outputAudioMixerGroup = "UI";
    return source;
}

void BuildShowcaseWorld()
{
    auto& camera = GameObject::Create("MenuCamera").AddComponent<engine::render::Camera>();
    camera.transform().SetLocalPosition(SHOWCASE_CAMERA);
    camera.transform().SetLocalEulerAngles({SHOWCASE_PITCH, 0.0f, 0.0f});
    GameObject::Create("MenuLight").AddComponent<engine::render::DirectionalLight>().direction = SHOWCASE_LIGHT;
}

LoginUI& BuildLoginPanel(GameObject& canvas, engine::AudioSource* click)
{
    GameObject& panel = w::Panel("LoginPanel", canvas);
    auto& background = panel.AddComponent<engine::ui::Image>();
    background.sprite = engine::Resources::LoadSprite(BACKGROUNDS[0]);
    auto& login = panel.AddComponent<LoginUI>();
    login.charBgImage = &background;
    for (const char* name : BACKGROUNDS) login.charList.push_back(engine::Resources::LoadSprite(name));

    w::Label("Title", panel, {1000.0f, 160.0f}, {0.0f, 600.0f}, "ZEPHON ARENA", 110.0f);
    auto& android = w::Button("AndroidLoginButton", panel, {760.0f, 140.0f}, {0.0f, -560.0f}, "SIGN IN", click);
    android.onClick.AddListener(login, &LoginUI::LoginButton_Click);
    auto& ios = w::Button("IOSLoginButton", panel, {760.0f, 140.0f}, {0.0f, -560.0f}, "SIGN IN", click);
    ios.onClick.AddListener(login, &LoginUI::LoginButton_Click);
    auto& play = w::Button("PlayButton", panel, {760.0f, 160.0f}, {0.0f, -560.0f}, "PLAY", click);
    play.onClick.AddListener(login, &LoginUI::StartGame_Click);
    // The panel shows the running platform's button when it starts.
    Hide(android.gameObject());
    Hide(ios.gameObject());
    Hide(play.gameObject());
    login.androidLoginButton = &android.gameObject();
    login.iOSLoginButton = &ios.gameObject();
    login.playButton = &play.gameObject();
    Hide(panel);
    return login;
}

ShopMenuUI& BuildShop(GameObject& shopInfo, const std::string& name, const std::vector<const Item_SO*>& items)
{
    ShopMenuUI& menu = BuildShopMenu(shopInfo, name, SHOP_SLOTS, engine::Resources::LoadSprite("ui/coin"),
        engine::Resources::LoadSprite("ui/gem"), items);
    // A slot the catalog leaves empty shows a dark frame, not a blank white square.
    for (ShopItemUI* slot : menu.shopItems)
        if (slot->icon) slot->icon->sprite = engine::Resources::LoadSprite("ui/panel");
    return menu;
}

// Every button a component builder made gets the click sound as well.
void AddClickSounds(GameObject& root, engine::AudioSource* click)
{
    if (root.GetComponent<engine::ui::Button>()) w::AddClickSound(root, click);
    for (const auto& child : root.children()) AddClickSounds(*child, click);
}

SelectCharUI& BuildSelectCharPanel(GameObject& canvas, MainView& mainView, engine::AudioSource* click,
    engine::AudioSource& selectSound)
{
    GameObject& panel = w::Panel("SelectCharPanel", canvas);
    auto& screen = panel.AddComponent<SelectCharUI>();
    screen.selectCharSound = &selectSound;

    // The card.
    GameObject& card = w::Rect("CharacterInfo", panel, {1080.0f, 1400.0f}, {0.0f, 0.0f});
    screen.characterInfoCanvas = &card;
    screen.rarityLabel = &w::Label("RarityLabel", card, {600.0f, 70.0f}, {0.0f, 620.0f}, "", 52.0f);
    screen.charNameLabel = &w::Label("NameLabel", card, {700.0f, 110.0f}, {0.0f, 530.0f}, "", 90.0f);
    auto& lock = w::Image("LockedIcon", card, {100.0f, 100.0f}, {420.0f, 530.0f}, engine::Resources::LoadSprite("ui/panel"), LOCK_TINT);
    lock.raycastTarget = false;
    screen.lockedIcon = &lock.gameObject();

    PurchaseCharacterUI& purchase = BuildPurchaseCharacterPanel(card);
    purchase.transform().SetLocalPosition({0.0f, CARD_CONTROLS_Y, 0.0f});
    screen.purchaseGameUI = &purchase;

    GameObject& play = w::Rect("PlayGame", card, {1000.0f, 300.0f}, {0.0f, CARD_CONTROLS_Y});
    screen.playGameContainer = &play;
    auto& combatTab = w::Button("CombatModeButton", play, {300.0f, 90.0f}, {-160.0f, 135.0f}, "COMBAT", click);
    combatTab.onClick.AddListener(screen, &SelectCharUI::CombatMode_Click);
    auto& photoTab = w::Button("PhotoModeButton", play, {300.0f, 90.0f}, {160.0f, 135.0f}, "PHOTO", click);
    photoTab.onClick.AddListener(screen, &SelectCharUI::PhotoMode_Click);
    screen.combatModeButton = &combatTab.gameObject();
    screen.photoModeButton = &photoTab.gameObject();
    auto& fight = w::Button("SelectCombatButton", play, {420.0f, 120.0f}, {-230.0f, -45.0f}, "FIGHT", click);
    fight.onClick.AddListener(screen, &SelectCharUI::SelectCombatChar_Click);
    auto& photo = w::Button("SelectPhotoButton", play, {420.0f, 120.0f}, {230.0f, -45.0f}, "TAKE PHOTO", click);
    photo.onClick.AddListener(screen, &SelectCharUI::SelectPhotoMode_Click);
    photo.onClick.AddListener(mainView, &MainView::OpenPhotoScene);

    // The shops.
    GameObject& shopInfo = w::Rect("ShopInfo", panel, {1080.0f, 1000.0f}, {0.0f, 40.0f});
    screen.shopInfoCanvas = &shopInfo;
    const std::vector<const Item_SO*> items = engine::Resources::LoadAll<Item_SO>(SHOP_ITEM_FOLDER);
    screen.bundleMenu = &BuildShop(shopInfo, "BundleMenu", items);
    screen.coinMenu = &BuildShop(shopInfo, "CoinMenu", items);
    screen.gemMenu = &BuildShop(shopInfo, "GemMenu", items);
    Hide(shopInfo);

    // The arrows and both carousels.
    auto& left = w::Button("LeftArrow", panel, ARROW, {-ARROW_X, 0.0f}, "<", click);
    left.onClick.AddListener([&screen] { screen.ChangeIndex_Click(-1); });
    auto& right = w::Button("RightArrow", panel, ARROW, {ARROW_X, 0.0f}, ">", click);
    right.onClick.AddListener([&screen] { screen.ChangeIndex_Click(+1); });
    screen.leftArrowButton = &left.gameObject();
    screen.rightArrowButton = &right.gameObject();

    CharSelectBarUI& bar = BuildCharSelectBar(panel, STRIP_SIZE, CHAR_BUTTON, STRIP_SPACING);
    bar.transform().SetLocalPosition({0.0f, STRIP_Y, 0.0f});
    screen.charSelectBarUI = &bar;
    CharPoseSelectBarUI& poses = BuildCharPoseSelectBar(panel, STRIP_SIZE, POSE_BUTTON, STRIP_SPACING,
        {engine::Resources::LoadSprite("backgrounds/pose_zephon"), engine::Resources::LoadSprite("backgrounds/pose_kaiju")});
    poses.transform().SetLocalPosition({0.0f, STRIP_Y, 0.0f});
    screen.charPoseSelectBarUI = &poses;

    AddClickSounds(panel, click);
    Hide(panel);
    return screen;
}

GameObject& BuildARTypePanel(GameObject& canvas, MainView& mainView, engine::AudioSource* click)
{
    GameObject& panel = w::Panel("ARTypePanel", canvas);
    w::Label("Title", panel, {1000.0f, 120.0f}, {0.0f, 420.0f}, "CHOOSE YOUR ARENA", 80.0f);
    auto& indoor = w::Button("IndoorButton", panel, {700.0f, 220.0f}, {0.0f, 140.0f}, "TABLE TOP", click);
    indoor.onClick.AddListener(mainView, &MainView::SelectIndoorMode_Click);
    auto& outdoor = w::Button("OutdoorButton", panel, {700.0f, 220.0f}, {0.0f, -140.0f}, "LIFE SIZE", click);
    outdoor.onClick.AddListener(mainView, &MainView::SelectOutdoorMode_Click);
    auto& back = w::Button("BackButton", panel, {360.0f, 110.0f}, {0.0f, -520.0f}, "BACK", click);
    back.onClick.AddListener(mainView, &MainView::OpenMainMenu);
    Hide(panel);
    return panel;
}

TopInfoMenuUI& BuildTopInfoMenu(GameObject& canvas, SelectCharUI& screen, engine::AudioSource* click)
{
    GameObject& header = w::Rect("TopInfoMenu", canvas, {1080.0f, 140.0f}, {540.0f, 1840.0f});
    w::Image("Background", header, {1080.0f, 140.0f}, {0.0f, 0.0f}, engine::Resources::LoadSprite("ui/panel"));
    auto& top = header.AddComponent<TopInfoMenuUI>();
    w::Image("CoinIcon", header, {80.0f, 80.0f}, {-470.0f, 0.0f}, engine::Resources::LoadSprite("ui/coin")).raycastTarget = false;
    top.coinText = &w::Label("CoinText", header, {220.0f, 80.0f}, {-320.0f, 0.0f}, "0", 54.0f);
    auto& coinShop = w::Button("CoinShopButton", header, {70.0f, 70.0f}, {-170.0f, 0.0f}, "+", click);
    coinShop.onClick.AddListener(screen, &SelectCharUI::OpenCoinShop);
    w::Image("GemIcon", header, {80.0f, 80.0f}, {-60.0f, 0.0f}, engine::Resources::LoadSprite("ui/gem")).raycastTarget = false;
    top.gemText = &w::Label("GemText", header, {220.0f, 80.0f}, {90.0f, 0.0f}, "0", 54.0f);
    auto& gemShop = w::Button("GemShopButton", header, {70.0f, 70.0f}, {240.0f, 0.0f}, "+", click);
    gemShop.onClick.AddListener(screen, &SelectCharUI::OpenGemShop);
    w::Button("SettingsButton", header, {100.0f, 100.0f}, {450.0f, 0.0f}, "SET", click);
    Hide(header);
    return top;
}

SettingsView& BuildSettingsPanel(GameObject& canvas, MainView& mainView, engine::AudioSource* click)
{
    GameObject& panel = w::Panel("SettingsPanel", canvas);
    w::Image("Background", panel, {900.0f, 900.0f}, {0.0f, 0.0f}, engine::Resources::LoadSprite("ui/panel"));
    w::Label("Title", panel, {800.0f, 120.0f}, {0.0f, 340.0f}, "SETTINGS", 80.0f);
    auto& settings = panel.AddComponent<SettingsView>();
    auto& close = w::Button("CloseButton", panel, {360.0f, 110.0f}, {0.0f, -340.0f}, "CLOSE", click);
    close.onClick.AddListener(settings, &SettingsView::Open);
    BuildAccountBlock(w::Rect("AccountBlock", panel, {760.0f, 110.0f}, {0.0f, 0.0f}), panel, mainView, click);
    Hide(panel);
    return settings;
}

void BuildFeedbackBoard(GameObject& canvas, MainView& mainView, engine::AudioSource* click)
{
    GameObject& board = w::Panel("FeedbackBoard", canvas);
    auto& shade = board.AddComponent<engine::ui::Image>();
    shade.color = DIM;
    auto& closer = board.AddComponent<FeedbackBoardUI>();
    auto& tapAnywhere = board.AddComponent<engine::ui::Button>();
    tapAnywhere.targetGraphic = &shade;
    tapAnywhere.onClick.AddListener(closer, &FeedbackBoardUI::Close_Click);
    w::AddClickSound(board, click);
    w::Image("Frame", board, {900.0f, 600.0f}, {0.0f, 0.0f}, engine::Resources::LoadSprite("ui/panel")).raycastTarget = false;
    mainView.feedbackText = &w::Label("Text", board, {820.0f, 360.0f}, {0.0f, 60.0f}, "", 48.0f);
    auto& close = w::Button("CloseButton", board, {320.0f, 110.0f}, {0.0f, -200.0f}, "OK", click);
    close.onClick.AddListener(closer, &FeedbackBoardUI::Close_Click);
    mainView.feedbackBoard = &board;
    Hide(board);
}

void BuildLoadingView(GameObject& canvas, MainView& mainView)
{
    GameObject& overlay = w::Panel("LoadingView", canvas);
    overlay.AddComponent<engine::ui::Image>().color = DIM; // a raycast target: taps stop here
    auto& circle = w::Image("Circle", overlay, {220.0f, 220.0f}, {0.0f, 0.0f}, engine::Resources::LoadSprite("ui/loading"));
    circle.raycastTarget = false;
    circle.gameObject().AddComponent<LoadingCircle>();
    mainView.loadingView = &overlay;
    Hide(overlay);
}

} // namespace

void BuildMainMenuScene(engine::Engine& engine)
{
    (void)engine;
    auto& mainView = GameObject::Create("MainView").AddComponent<MainView>();
    engine::AudioSource& click = MenuAudio();
    auto& selectSound = GameObject::Create("SelectCharSound").AddComponent<engine::AudioSource>();

    BuildShowcaseWorld();
    // The showcase starts with the scene's first frame, before the selection screen first
    // starts and raises its first selection.
    ModelContainerUI& showcase = BuildModelShowcase(GameObject::Create("Showcase"));
    showcase.Follow(SelectCharUI::SelectChar_Event);
    mainView.modelContainerUI = &showcase;

    GameObject& canvas = w::Canvas("Canvas");
    mainView.loginViewUI = &BuildLoginPanel(canvas, &click);
    mainView.selectCharUI = &BuildSelectCharPanel(canvas, mainView, &click, selectSound);
    mainView.selectARTypeUI = &BuildARTypePanel(canvas, mainView, &click);
    // The header is drawn over the full-screen panels, under the settings panel it opens.
    mainView.topInfoMenuUI = &BuildTopInfoMenu(canvas, *mainView.selectCharUI, &click);
    SettingsView& settings = BuildSettingsPanel(canvas, mainView, &click);
    canvas.Find("TopInfoMenu/SettingsButton")->GetComponent<engine::ui::Button>()->onClick.AddListener(settings, &SettingsView::Close);
    BuildFeedbackBoard(canvas, mainView, &click);
    BuildLoadingView(canvas, mainView);
}

} // namespace game
