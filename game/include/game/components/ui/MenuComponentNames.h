// The names MenuComponentBuilders gives the parts of the menu's components that the menu's
// paths go through, so a path is joined from the very name the builder used.
#pragma once

namespace game {

namespace menu_component_names {
inline constexpr char CHAR_SELECT_BAR[] = "CharSelectBar";
inline constexpr char CHAR_POSE_SELECT_BAR[] = "CharPoseSelectBar";
inline constexpr char VIEWPORT[] = "Viewport";
inline constexpr char CONTENT[] = "Content";
inline constexpr char MODEL_SHOWCASE[] = "ModelShowcase";
inline constexpr char MODELS[] = "Models";
inline constexpr char PURCHASE_PANEL[] = "PurchasePanel";
inline constexpr char BUY_WITH_COIN[] = "BuyWithCoin";
inline constexpr char BUY_WITH_GEM[] = "BuyWithGem";
inline constexpr char BUY_FOR_FREE[] = "BuyForFree";
inline constexpr char SHOP_BUY[] = "Buy"; // a shop slot's buy button
} // namespace menu_component_names

} // namespace game
