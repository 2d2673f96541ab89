// The names the menu scene's builders give the objects that are tapped, read or found by path,
// and the objects those paths go through: written once here, used by the builders and joined
// into the paths of MainMenuScenePaths.h.
#pragma once

namespace game::menu_names {

// Holds only compile-time strings, with no state and no order of calls. Each is a named char array
// because a string literal can't itself be a template argument, while an array with static storage
// can, which is how the combat scene feeds its own names to engine::OBJECT_PATH. Being inline,
// each array is one object across all translation units, so a path built from it is the same
// everywhere. A value is one path segment without a slash, and it need not be unique in this list,
// only among the objects under the same parent.
inline constexpr char CANVAS[] = "Canvas";
inline constexpr char MENU_MUSIC[] = "MenuMusic";
inline constexpr char SHOWCASE[] = "Showcase";

inline constexpr char LOGIN_PANEL[] = "LoginPanel";
inline constexpr char LOGO[] = "Logo";
inline constexpr char ANDROID_LOGIN[] = "AndroidLoginButton";
inline constexpr char IOS_LOGIN[] = "IOSLoginButton";
inline constexpr char PLAY[] = "PlayButton";
inline constexpr char SIGN_IN_NOTICE[] = "SignInNotice";
// The same value as FEEDBACK_TEXT and PENDING_TEXT: "Text" alone doesn't identify an object, so a
// path needs the parent's name before it.
inline constexpr char SIGN_IN_NOTICE_TEXT[] = "Text";
inline constexpr char TRY_AGAIN[] = "TryAgainButton";

inline constexpr char SELECT_CHAR[] = "SelectCharPanel";
inline constexpr char CHARACTER_INFO[] = "CharacterInfo";
inline constexpr char RARITY_LABEL[] = "RarityLabel";
inline constexpr char NAME_LABEL[] = "NameLabel";
inline constexpr char LOCKED_ICON[] = "LockedIcon";
inline constexpr char PLAY_GAME[] = "PlayGame";
// The constant says TAB but the value ends in "Button"; a path written out by hand must use the
// value.
inline constexpr char COMBAT_MODE_TAB[] = "CombatModeButton";
inline constexpr char PHOTO_MODE_TAB[] = "PhotoModeButton";
inline constexpr char SELECT_COMBAT[] = "SelectCombatButton";
inline constexpr char SELECT_REWARDED[] = "SelectRewardedButton";
inline constexpr char SELECT_PHOTO[] = "SelectPhotoButton";
inline constexpr char SHOP_INFO[] = "ShopInfo";
inline constexpr char BUNDLE_MENU[] = "BundleMenu";
inline constexpr char COIN_MENU[] = "CoinMenu";
inline constexpr char GEM_MENU[] = "GemMenu";
inline constexpr char LEFT_ARROW[] = "LeftArrow";
inline constexpr char RIGHT_ARROW[] = "RightArrow";

inline constexpr char AR_TYPE[] = "ARTypePanel";
inline constexpr char INDOOR[] = "IndoorButton";
inline constexpr char OUTDOOR[] = "OutdoorButton";
// Equal to ACCOUNT_BACK; the two are told apart only by the panel or page above them.
inline constexpr char AR_TYPE_BACK[] = "BackButton";

inline constexpr char TOP_INFO[] = "TopInfoMenu";
inline constexpr char COIN_TEXT[] = "CoinText";
inline constexpr char GEM_TEXT[] = "GemText";
inline constexpr char COIN_SHOP[] = "CoinShopButton";
inline constexpr char GEM_SHOP[] = "GemShopButton";
inline constexpr char SETTINGS[] = "SettingsButton";

inline constexpr char SETTINGS_PANEL[] = "SettingsPanel";
inline constexpr char SETTINGS_FRAME[] = "Frame";
inline constexpr char SETTINGS_CLOSE[] = "CloseButton";
inline constexpr char SOUND_BLOCK[] = "SoundBlock";
inline constexpr char MUSIC_ROW[] = "Music";
inline constexpr char EFFECTS_ROW[] = "Effects";
// This name and the next two don't say which row they belong to; the row's own name, such as
// "Music" or "Effects", has to come first in the path.
inline constexpr char ROW_DOWN[] = "Down";
inline constexpr char ROW_UP[] = "Up";
inline constexpr char ROW_VALUE[] = "Value";
inline constexpr char MUTE[] = "MuteButton";
inline constexpr char ABOUT_BLOCK[] = "AboutBlock";
inline constexpr char VERSION[] = "Version";

// The account block on the settings panel and the page it opens.
inline constexpr char ACCOUNT_BLOCK[] = "AccountBlock";
inline constexpr char ACCOUNT_OPEN[] = "AccountButton";
inline constexpr char ACCOUNT_PAGE[] = "AccountPage";
inline constexpr char ACCOUNT_SHOW_CODE[] = "ShowCodeButton";
inline constexpr char ACCOUNT_CODE_TEXT[] = "CodeText";
inline constexpr char ACCOUNT_CODE_FIELD[] = "CodeField";
inline constexpr char ACCOUNT_KEEP_OTHER[] = "KeepOtherButton";
inline constexpr char ACCOUNT_USE_CODE[] = "UseCodeButton";
inline constexpr char ACCOUNT_STATUS[] = "StatusText";
inline constexpr char ACCOUNT_DELETE[] = "DeleteButton";
// Easily swapped with the next constant: this one is "ConfirmDelete", while ACCOUNT_CONFIRM_DELETE
// is "ConfirmButton".
inline constexpr char ACCOUNT_CONFIRM[] = "ConfirmDelete";
inline constexpr char ACCOUNT_CONFIRM_DELETE[] = "ConfirmButton";
inline constexpr char ACCOUNT_CANCEL_DELETE[] = "CancelButton";
inline constexpr char ACCOUNT_BACK[] = "BackButton";

inline constexpr char PURCHASE_TOAST[] = "PurchaseToast";

inline constexpr char FEEDBACK_BOARD[] = "FeedbackBoard";
inline constexpr char FEEDBACK_TEXT[] = "Text";
// Equal to SETTINGS_CLOSE, so changing one value leaves the other as it is.
inline constexpr char FEEDBACK_CLOSE[] = "CloseButton";
inline constexpr char FEEDBACK_OFFER[] = "OfferButton";
inline constexpr char TAB_MARKER[] = "Selected";

inline constexpr char LOADING[] = "LoadingView";
inline constexpr char PENDING_NOTICE[] = "PendingNotice";
inline constexpr char PENDING_TEXT[] = "Text";
inline constexpr char PENDING_DISMISS[] = "DismissButton";

} // namespace game::menu_names
