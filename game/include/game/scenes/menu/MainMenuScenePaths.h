// The menu scene's tappable objects by path, for the scene's own wiring, tests and automation.
// Carousel buttons are named after their roster identifiers, shop slots after their catalog
// items, so those paths are built from a name.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/ObjectPath.h"
#include "game/components/ui/MenuComponentNames.h"
#include "game/scenes/menu/MainMenuSceneNames.h"
#include "game/scenes/menu/MenuWidgets.h"

namespace game::menu_paths {

namespace n = menu_names;
namespace c = menu_component_names;
using engine::OBJECT_PATH;

// Each path is spliced from its parts at compile time, so it costs nothing at run time and a
// misspelt constant fails to build. The parts are the names from `n` and `c`, not literals, so
// renaming an object there carries through to these paths. The qualifier matters: `n::LOGO` is the
// object's own name, while plain `LOGO` is its whole path.
inline constexpr std::string_view LOGO = OBJECT_PATH<n::CANVAS, n::LOGIN_PANEL, n::LOGO>;
inline constexpr std::string_view ANDROID_LOGIN = OBJECT_PATH<n::CANVAS, n::LOGIN_PANEL, n::ANDROID_LOGIN>;
inline constexpr std::string_view IOS_LOGIN = OBJECT_PATH<n::CANVAS, n::LOGIN_PANEL, n::IOS_LOGIN>;
inline constexpr std::string_view PLAY = OBJECT_PATH<n::CANVAS, n::LOGIN_PANEL, n::PLAY>;
inline constexpr std::string_view SIGN_IN_NOTICE = OBJECT_PATH<n::CANVAS, n::LOGIN_PANEL, n::SIGN_IN_NOTICE>;
// A finished path can be the first part of a longer one, so this extends `SIGN_IN_NOTICE` instead
// of repeating canvas and panel. The parent has to be declared above its children, and moving a
// parent moves every path built on it.
inline constexpr std::string_view SIGN_IN_NOTICE_TEXT = OBJECT_PATH<SIGN_IN_NOTICE, n::SIGN_IN_NOTICE_TEXT>;
inline constexpr std::string_view TRY_AGAIN = OBJECT_PATH<SIGN_IN_NOTICE, n::TRY_AGAIN>;

// Root of the character info, the shop, the arrows and both carousels. A change to this path
// shifts all of them, including the strings made by the three functions at the end.
inline constexpr std::string_view SELECT_CHAR = OBJECT_PATH<n::CANVAS, n::SELECT_CHAR>;
inline constexpr std::string_view CHARACTER_INFO = OBJECT_PATH<SELECT_CHAR, n::CHARACTER_INFO>;
inline constexpr std::string_view RARITY_LABEL = OBJECT_PATH<CHARACTER_INFO, n::RARITY_LABEL>;
inline constexpr std::string_view NAME_LABEL = OBJECT_PATH<CHARACTER_INFO, n::NAME_LABEL>;
inline constexpr std::string_view LOCKED_ICON = OBJECT_PATH<CHARACTER_INFO, n::LOCKED_ICON>;
// The buy buttons sit one level deeper than their neighbours, inside a purchase panel. Panel and
// buttons take their names from `c`, not from the scene's own `n`.
inline constexpr std::string_view BUY_WITH_COIN = OBJECT_PATH<CHARACTER_INFO, c::PURCHASE_PANEL, c::BUY_WITH_COIN>;
inline constexpr std::string_view BUY_WITH_GEM = OBJECT_PATH<CHARACTER_INFO, c::PURCHASE_PANEL, c::BUY_WITH_GEM>;
inline constexpr std::string_view BUY_FOR_FREE = OBJECT_PATH<CHARACTER_INFO, c::PURCHASE_PANEL, c::BUY_FOR_FREE>;
inline constexpr std::string_view PLAY_GAME = OBJECT_PATH<CHARACTER_INFO, n::PLAY_GAME>;
// The mode tabs and the select buttons are siblings directly under `PLAY_GAME`; no select button
// is nested in a tab.
inline constexpr std::string_view COMBAT_MODE_TAB = OBJECT_PATH<PLAY_GAME, n::COMBAT_MODE_TAB>;
inline constexpr std::string_view PHOTO_MODE_TAB = OBJECT_PATH<PLAY_GAME, n::PHOTO_MODE_TAB>;
inline constexpr std::string_view SELECT_COMBAT = OBJECT_PATH<PLAY_GAME, n::SELECT_COMBAT>;
inline constexpr std::string_view SELECT_REWARDED = OBJECT_PATH<PLAY_GAME, n::SELECT_REWARDED>;
inline constexpr std::string_view SELECT_PHOTO = OBJECT_PATH<PLAY_GAME, n::SELECT_PHOTO>;
inline constexpr std::string_view SHOP_INFO = OBJECT_PATH<SELECT_CHAR, n::SHOP_INFO>;
inline constexpr std::string_view BUNDLE_MENU = OBJECT_PATH<SHOP_INFO, n::BUNDLE_MENU>;
inline constexpr std::string_view COIN_MENU = OBJECT_PATH<SHOP_INFO, n::COIN_MENU>;
inline constexpr std::string_view GEM_MENU = OBJECT_PATH<SHOP_INFO, n::GEM_MENU>;
inline constexpr std::string_view LEFT_ARROW = OBJECT_PATH<SELECT_CHAR, n::LEFT_ARROW>;
inline constexpr std::string_view RIGHT_ARROW = OBJECT_PATH<SELECT_CHAR, n::RIGHT_ARROW>;
inline constexpr std::string_view CHAR_BAR = OBJECT_PATH<SELECT_CHAR, c::CHAR_SELECT_BAR>;
// Carousel buttons are children of the content object inside the viewport, not of the bar itself.
// `CharButton` appends to this path, so a missing level here would break the lookup of every
// character button.
inline constexpr std::string_view CHAR_BAR_CONTENT = OBJECT_PATH<CHAR_BAR, c::VIEWPORT, c::CONTENT>;
inline constexpr std::string_view POSE_BAR = OBJECT_PATH<SELECT_CHAR, c::CHAR_POSE_SELECT_BAR>;
inline constexpr std::string_view POSE_BAR_CONTENT = OBJECT_PATH<POSE_BAR, c::VIEWPORT, c::CONTENT>;

// Hangs from the canvas beside `SELECT_CHAR`, not inside it, so changes to the selection screen's
// path leave these alone.
inline constexpr std::string_view AR_TYPE = OBJECT_PATH<n::CANVAS, n::AR_TYPE>;
inline constexpr std::string_view INDOOR = OBJECT_PATH<AR_TYPE, n::INDOOR>;
inline constexpr std::string_view OUTDOOR = OBJECT_PATH<AR_TYPE, n::OUTDOOR>;
inline constexpr std::string_view AR_TYPE_BACK = OBJECT_PATH<AR_TYPE, n::AR_TYPE_BACK>;

inline constexpr std::string_view TOP_INFO = OBJECT_PATH<n::CANVAS, n::TOP_INFO>;
inline constexpr std::string_view COIN_TEXT = OBJECT_PATH<TOP_INFO, n::COIN_TEXT>;
inline constexpr std::string_view GEM_TEXT = OBJECT_PATH<TOP_INFO, n::GEM_TEXT>;
// The shop buttons of the top bar, distinct from `COIN_MENU` and `GEM_MENU`, which lie under
// `SHOP_INFO`.
inline constexpr std::string_view COIN_SHOP = OBJECT_PATH<TOP_INFO, n::COIN_SHOP>;
inline constexpr std::string_view GEM_SHOP = OBJECT_PATH<TOP_INFO, n::GEM_SHOP>;
inline constexpr std::string_view SETTINGS = OBJECT_PATH<TOP_INFO, n::SETTINGS>;

inline constexpr std::string_view SETTINGS_PANEL = OBJECT_PATH<n::CANVAS, n::SETTINGS_PANEL>;
inline constexpr std::string_view SETTINGS_FRAME = OBJECT_PATH<SETTINGS_PANEL, n::SETTINGS_FRAME>;
inline constexpr std::string_view SETTINGS_CLOSE = OBJECT_PATH<SETTINGS_FRAME, n::SETTINGS_CLOSE>;
inline constexpr std::string_view SOUND_BLOCK = OBJECT_PATH<SETTINGS_FRAME, n::SOUND_BLOCK>;
// The music and effects rows use the same three part names, so the row name in the middle is what
// tells `MUSIC_DOWN` from `EFFECTS_DOWN`. Leaving it out would make the two paths equal.
inline constexpr std::string_view MUSIC_DOWN = OBJECT_PATH<SOUND_BLOCK, n::MUSIC_ROW, n::ROW_DOWN>;
inline constexpr std::string_view MUSIC_UP = OBJECT_PATH<SOUND_BLOCK, n::MUSIC_ROW, n::ROW_UP>;
inline constexpr std::string_view MUSIC_VALUE = OBJECT_PATH<SOUND_BLOCK, n::MUSIC_ROW, n::ROW_VALUE>;
inline constexpr std::string_view EFFECTS_DOWN = OBJECT_PATH<SOUND_BLOCK, n::EFFECTS_ROW, n::ROW_DOWN>;
inline constexpr std::string_view EFFECTS_UP = OBJECT_PATH<SOUND_BLOCK, n::EFFECTS_ROW, n::ROW_UP>;
inline constexpr std::string_view EFFECTS_VALUE = OBJECT_PATH<SOUND_BLOCK, n::EFFECTS_ROW, n::ROW_VALUE>;
inline constexpr std::string_view MUTE = OBJECT_PATH<SOUND_BLOCK, n::MUTE>;
// The caption's name comes from the widget builders, "Text", so this is the mute button's path
// followed by that part.
inline constexpr std::string_view MUTE_TEXT = OBJECT_PATH<MUTE, menu_widgets::CAPTION>;
inline constexpr std::string_view VERSION = OBJECT_PATH<SETTINGS_FRAME, n::ABOUT_BLOCK, n::VERSION>;
// The account block and the account page hang from `SETTINGS_PANEL`, beside the frame, whereas the
// sound and about blocks are inside `SETTINGS_FRAME`.
inline constexpr std::string_view ACCOUNT_OPEN = OBJECT_PATH<SETTINGS_PANEL, n::ACCOUNT_BLOCK, n::ACCOUNT_OPEN>;
inline constexpr std::string_view ACCOUNT_PAGE = OBJECT_PATH<SETTINGS_PANEL, n::ACCOUNT_PAGE>;
inline constexpr std::string_view ACCOUNT_SHOW_CODE = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_SHOW_CODE>;
inline constexpr std::string_view ACCOUNT_CODE_TEXT = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_CODE_TEXT>;
inline constexpr std::string_view ACCOUNT_CODE_FIELD = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_CODE_FIELD>;
inline constexpr std::string_view ACCOUNT_KEEP_OTHER = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_KEEP_OTHER>;
inline constexpr std::string_view ACCOUNT_USE_CODE = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_USE_CODE>;
inline constexpr std::string_view ACCOUNT_STATUS = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_STATUS>;
inline constexpr std::string_view ACCOUNT_DELETE = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_DELETE>;
inline constexpr std::string_view ACCOUNT_CONFIRM = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_CONFIRM>;
// The two answers are one level below the page, under `ACCOUNT_CONFIRM`, unlike `ACCOUNT_DELETE`,
// which is on the page itself.
inline constexpr std::string_view ACCOUNT_CONFIRM_DELETE = OBJECT_PATH<ACCOUNT_CONFIRM, n::ACCOUNT_CONFIRM_DELETE>;
inline constexpr std::string_view ACCOUNT_CANCEL_DELETE = OBJECT_PATH<ACCOUNT_CONFIRM, n::ACCOUNT_CANCEL_DELETE>;
inline constexpr std::string_view ACCOUNT_BACK = OBJECT_PATH<ACCOUNT_PAGE, n::ACCOUNT_BACK>;

inline constexpr std::string_view PURCHASE_TOAST = OBJECT_PATH<n::CANVAS, n::PURCHASE_TOAST>;
// "Text" and "Icon" are the part names shared by toasts, so the toast's own path is what makes
// these two unique.
inline constexpr std::string_view PURCHASE_TOAST_TEXT = OBJECT_PATH<PURCHASE_TOAST, menu_widgets::TOAST_TEXT>;
inline constexpr std::string_view PURCHASE_TOAST_ICON = OBJECT_PATH<PURCHASE_TOAST, menu_widgets::TOAST_ICON>;

inline constexpr std::string_view FEEDBACK_BOARD = OBJECT_PATH<n::CANVAS, n::FEEDBACK_BOARD>;
inline constexpr std::string_view FEEDBACK_TEXT = OBJECT_PATH<FEEDBACK_BOARD, n::FEEDBACK_TEXT>;
inline constexpr std::string_view FEEDBACK_CLOSE = OBJECT_PATH<FEEDBACK_BOARD, n::FEEDBACK_CLOSE>;
inline constexpr std::string_view FEEDBACK_OFFER = OBJECT_PATH<FEEDBACK_BOARD, n::FEEDBACK_OFFER>;

inline constexpr std::string_view LOADING = OBJECT_PATH<n::CANVAS, n::LOADING>;
inline constexpr std::string_view PENDING_NOTICE = OBJECT_PATH<LOADING, n::PENDING_NOTICE>;
inline constexpr std::string_view PENDING_TEXT = OBJECT_PATH<PENDING_NOTICE, n::PENDING_TEXT>;
inline constexpr std::string_view PENDING_DISMISS = OBJECT_PATH<PENDING_NOTICE, n::PENDING_DISMISS>;
// A single name with no parent, so it needs no joining.
inline constexpr std::string_view MENU_MUSIC = n::MENU_MUSIC;

// Starts at `SHOWCASE` instead of the canvas: the models are not part of the interface tree.
inline constexpr std::string_view SHOWCASE_MODELS = OBJECT_PATH<n::SHOWCASE, c::MODEL_SHOWCASE, c::MODELS>;

// The carousel button of a roster entry.
inline std::string CharButton(std::string_view charID) { return std::string(CHAR_BAR_CONTENT) + "/" + std::string(charID); }
// The pose button of a pose.
inline std::string PoseButton(std::string_view poseID) { return std::string(POSE_BAR_CONTENT) + "/" + std::string(poseID); }
// The buy button of a shop slot once the menu has put the catalog item in it.
inline std::string ShopBuyButton(std::string_view menu, std::string_view itemID)
{
    // `menu` must already be a full path, as nothing is put before it: "A/B" with item "x" gives
    // "A/B/x/" and then the buy button's name. The views are copied into strings because `+` needs
    // an owning string here. Nothing checks the names, so an empty `itemID` yields a double slash.
    // Keep the returned string alive while any view of it is in use.
    return std::string(menu) + "/" + std::string(itemID) + "/" + menu_component_names::SHOP_BUY;
}

} // namespace game::menu_paths
