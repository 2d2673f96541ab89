// The menu scene's tappable objects by path, for the scene's own wiring, tests and automation.
// Carousel buttons are named after their roster identifiers, shop slots after their catalog
// items, so those paths are built from a name.
#pragma once

#include <string>
#include <string_view>

namespace game::menu_paths {

// Gives menu objects their slash-separated paths from a scene root down, so code that looks one up
// shares a single spelling. Most of the tree hangs under Canvas, split into panels; the music and
// showcase objects have roots of their own. Fixed objects are constants, each written out in full,
// so renaming a parent means editing every constant below it. Objects named at run time come from
// three functions that append a name to a container's path. Those return a std::string that the
// caller must keep alive while viewing it, whereas the constants view literals that last for the
// whole program.
inline constexpr std::string_view ANDROID_LOGIN = "Canvas/LoginPanel/AndroidLoginButton";
inline constexpr std::string_view IOS_LOGIN = "Canvas/LoginPanel/IOSLoginButton";
inline constexpr std::string_view PLAY = "Canvas/LoginPanel/PlayButton";

// CharacterInfo, ShopInfo, the arrows and the two bars all sit side by side under this panel, so a
// shop path never passes through CharacterInfo.
inline constexpr std::string_view SELECT_CHAR = "Canvas/SelectCharPanel";
inline constexpr std::string_view CHARACTER_INFO = "Canvas/SelectCharPanel/CharacterInfo";
inline constexpr std::string_view RARITY_LABEL = "Canvas/SelectCharPanel/CharacterInfo/RarityLabel";
inline constexpr std::string_view NAME_LABEL = "Canvas/SelectCharPanel/CharacterInfo/NameLabel";
inline constexpr std::string_view LOCKED_ICON = "Canvas/SelectCharPanel/CharacterInfo/LockedIcon";
// The three buy buttons share a PurchasePanel parent that has no constant of its own; moving or
// renaming it means changing all three strings.
inline constexpr std::string_view BUY_WITH_COIN = "Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithCoin";
inline constexpr std::string_view BUY_WITH_GEM = "Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyWithGem";
inline constexpr std::string_view BUY_FOR_FREE = "Canvas/SelectCharPanel/CharacterInfo/PurchasePanel/BuyForFree";
inline constexpr std::string_view PLAY_GAME = "Canvas/SelectCharPanel/CharacterInfo/PlayGame";
// Easy to mix up with SELECT_COMBAT: both are children of PlayGame, but this one ends in
// CombatModeButton and the other in SelectCombatButton. The photo pair differs in the same way.
inline constexpr std::string_view COMBAT_MODE_TAB = "Canvas/SelectCharPanel/CharacterInfo/PlayGame/CombatModeButton";
inline constexpr std::string_view PHOTO_MODE_TAB = "Canvas/SelectCharPanel/CharacterInfo/PlayGame/PhotoModeButton";
inline constexpr std::string_view SELECT_COMBAT = "Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectCombatButton";
inline constexpr std::string_view SELECT_PHOTO = "Canvas/SelectCharPanel/CharacterInfo/PlayGame/SelectPhotoButton";
inline constexpr std::string_view SHOP_INFO = "Canvas/SelectCharPanel/ShopInfo";
// This path and the two after it fit the menu argument of ShopBuyButton, which adds the slot's
// name and the button below them.
inline constexpr std::string_view BUNDLE_MENU = "Canvas/SelectCharPanel/ShopInfo/BundleMenu";
inline constexpr std::string_view COIN_MENU = "Canvas/SelectCharPanel/ShopInfo/CoinMenu";
inline constexpr std::string_view GEM_MENU = "Canvas/SelectCharPanel/ShopInfo/GemMenu";
inline constexpr std::string_view LEFT_ARROW = "Canvas/SelectCharPanel/LeftArrow";
inline constexpr std::string_view RIGHT_ARROW = "Canvas/SelectCharPanel/RightArrow";
inline constexpr std::string_view CHAR_BAR = "Canvas/SelectCharPanel/CharSelectBar";
// The parent of the carousel buttons, and the prefix CharButton extends. It has no trailing slash
// because the function adds one: the name "abc" gives
// Canvas/SelectCharPanel/CharSelectBar/Viewport/Content/abc. CHAR_BAR itself is two levels higher
// and would not work as the prefix.
inline constexpr std::string_view CHAR_BAR_CONTENT = "Canvas/SelectCharPanel/CharSelectBar/Viewport/Content";
inline constexpr std::string_view POSE_BAR = "Canvas/SelectCharPanel/CharPoseSelectBar";
// PoseButton's prefix, under the same rule. Both bars end in Viewport/Content, so only the bar's
// name tells a pose button's path from a carousel button's.
inline constexpr std::string_view POSE_BAR_CONTENT = "Canvas/SelectCharPanel/CharPoseSelectBar/Viewport/Content";

inline constexpr std::string_view AR_TYPE = "Canvas/ARTypePanel";
inline constexpr std::string_view INDOOR = "Canvas/ARTypePanel/IndoorButton";
inline constexpr std::string_view OUTDOOR = "Canvas/ARTypePanel/OutdoorButton";
inline constexpr std::string_view AR_TYPE_BACK = "Canvas/ARTypePanel/BackButton";

// A direct child of Canvas rather than of SelectCharPanel, so the coin and gem shop buttons are
// not found under the panel that holds the shop menus.
inline constexpr std::string_view TOP_INFO = "Canvas/TopInfoMenu";
inline constexpr std::string_view COIN_TEXT = "Canvas/TopInfoMenu/CoinText";
inline constexpr std::string_view GEM_TEXT = "Canvas/TopInfoMenu/GemText";
inline constexpr std::string_view COIN_SHOP = "Canvas/TopInfoMenu/CoinShopButton";
inline constexpr std::string_view GEM_SHOP = "Canvas/TopInfoMenu/GemShopButton";
inline constexpr std::string_view SETTINGS = "Canvas/TopInfoMenu/SettingsButton";

inline constexpr std::string_view SETTINGS_PANEL = "Canvas/SettingsPanel";
inline constexpr std::string_view SETTINGS_FRAME = "Canvas/SettingsPanel/Frame";
inline constexpr std::string_view SETTINGS_CLOSE = "Canvas/SettingsPanel/Frame/CloseButton";
inline constexpr std::string_view SOUND_BLOCK = "Canvas/SettingsPanel/Frame/SoundBlock";
// Music and Effects contain the same child names, Down, Up and Value, so the last part of the path
// is not enough to identify one of these objects.
inline constexpr std::string_view MUSIC_DOWN = "Canvas/SettingsPanel/Frame/SoundBlock/Music/Down";
inline constexpr std::string_view MUSIC_UP = "Canvas/SettingsPanel/Frame/SoundBlock/Music/Up";
inline constexpr std::string_view MUSIC_VALUE = "Canvas/SettingsPanel/Frame/SoundBlock/Music/Value";
inline constexpr std::string_view EFFECTS_DOWN = "Canvas/SettingsPanel/Frame/SoundBlock/Effects/Down";
inline constexpr std::string_view EFFECTS_UP = "Canvas/SettingsPanel/Frame/SoundBlock/Effects/Up";
inline constexpr std::string_view EFFECTS_VALUE = "Canvas/SettingsPanel/Frame/SoundBlock/Effects/Value";
inline constexpr std::string_view MUTE = "Canvas/SettingsPanel/Frame/SoundBlock/MuteButton";
inline constexpr std::string_view MUTE_TEXT = "Canvas/SettingsPanel/Frame/SoundBlock/MuteButton/Text";
inline constexpr std::string_view VERSION = "Canvas/SettingsPanel/Frame/AboutBlock/Version";
// AccountBlock and AccountPage hang directly from SettingsPanel, beside Frame, unlike the sound
// and about blocks, which are inside it.
inline constexpr std::string_view ACCOUNT_OPEN = "Canvas/SettingsPanel/AccountBlock/AccountButton";
inline constexpr std::string_view ACCOUNT_PAGE = "Canvas/SettingsPanel/AccountPage";
inline constexpr std::string_view ACCOUNT_SHOW_CODE = "Canvas/SettingsPanel/AccountPage/ShowCodeButton";
inline constexpr std::string_view ACCOUNT_CODE_TEXT = "Canvas/SettingsPanel/AccountPage/CodeText";
inline constexpr std::string_view ACCOUNT_CODE_FIELD = "Canvas/SettingsPanel/AccountPage/CodeField";
inline constexpr std::string_view ACCOUNT_KEEP_OTHER = "Canvas/SettingsPanel/AccountPage/KeepOtherButton";
inline constexpr std::string_view ACCOUNT_USE_CODE = "Canvas/SettingsPanel/AccountPage/UseCodeButton";
inline constexpr std::string_view ACCOUNT_STATUS = "Canvas/SettingsPanel/AccountPage/StatusText";
inline constexpr std::string_view ACCOUNT_DELETE = "Canvas/SettingsPanel/AccountPage/DeleteButton";
// This is the container of the confirm and cancel buttons; the button that confirms is
// ACCOUNT_CONFIRM_DELETE, one level further down.
inline constexpr std::string_view ACCOUNT_CONFIRM = "Canvas/SettingsPanel/AccountPage/ConfirmDelete";
inline constexpr std::string_view ACCOUNT_CONFIRM_DELETE = "Canvas/SettingsPanel/AccountPage/ConfirmDelete/ConfirmButton";
inline constexpr std::string_view ACCOUNT_CANCEL_DELETE = "Canvas/SettingsPanel/AccountPage/ConfirmDelete/CancelButton";
inline constexpr std::string_view ACCOUNT_BACK = "Canvas/SettingsPanel/AccountPage/BackButton";

inline constexpr std::string_view PURCHASE_TOAST = "Canvas/PurchaseToast";
inline constexpr std::string_view PURCHASE_TOAST_TEXT = "Canvas/PurchaseToast/Text";
inline constexpr std::string_view PURCHASE_TOAST_ICON = "Canvas/PurchaseToast/Icon";

inline constexpr std::string_view FEEDBACK_BOARD = "Canvas/FeedbackBoard";
inline constexpr std::string_view FEEDBACK_TEXT = "Canvas/FeedbackBoard/Text";
inline constexpr std::string_view FEEDBACK_CLOSE = "Canvas/FeedbackBoard/CloseButton";

inline constexpr std::string_view LOADING = "Canvas/LoadingView";
inline constexpr std::string_view PENDING_NOTICE = "Canvas/LoadingView/PendingNotice";
inline constexpr std::string_view PENDING_TEXT = "Canvas/LoadingView/PendingNotice/Text";
inline constexpr std::string_view PENDING_DISMISS = "Canvas/LoadingView/PendingNotice/DismissButton";
// No Canvas prefix: this object is a root of the scene.
inline constexpr std::string_view MENU_MUSIC = "MenuMusic";

inline constexpr std::string_view SHOWCASE_MODELS = "Showcase/ModelShowcase/Models";

// The carousel button of a roster entry.
inline std::string CharButton(std::string_view charID) { return std::string(CHAR_BAR_CONTENT) + "/" + std::string(charID); }
// The pose button of a pose.
inline std::string PoseButton(std::string_view poseID) { return std::string(POSE_BAR_CONTENT) + "/" + std::string(poseID); }
// The buy button of a shop slot once the menu has put the catalog item in it.
inline std::string ShopBuyButton(std::string_view menu, std::string_view itemID)
{
    // Each view is copied into a std::string because the + operator is not available between a
    // view and a literal in the standards before C++26. With COIN_MENU and the item "abc" the
    // result is Canvas/SelectCharPanel/ShopInfo/CoinMenu/abc/Buy. Nothing checks the names: an
    // empty itemID leaves a double slash before Buy.
    return std::string(menu) + "/" + std::string(itemID) + "/Buy";
}

} // namespace game::menu_paths
