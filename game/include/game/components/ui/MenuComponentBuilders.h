// Object trees for the menu's components, so a scene builder can make each one in one call.
//
//   BuildCharSelectBar(parent, {1000, 240}, {200, 200}, 20)
//     <parent>/CharSelectBar            RectTransform(visible size), ScrollRect (horizontal),
//                                       CharSelectBarUI; onValueChanged -> CharacterSelectMove
//       Viewport                        RectTransform(visible size), pivot at its left edge: container
//         Content                       RectTransform, HorizontalLayoutGroup(spacing): objContainer
//           <charID>...                 the copies, made by Setup
//       ButtonTemplate (hidden)         RectTransform(button size), Image, Button -> SelectClick,
//                                       CharButtonUI (icon = the Image)
//   BuildCharPoseSelectBar(parent, visible, button, spacing, backgrounds)
//     <parent>/CharPoseSelectBar        as above, with CharPoseSelectBarUI, and a template
//       ButtonTemplate (hidden)         Image (background), Button, CharPoseButtonUI
//         Icon                          Image (poseIcon)
//         Name                          Label (poseNameText)
//   BuildModelShowcase(parent)
//     <parent>/ModelShowcase            ModelContainerUI
//       Models                          modelContainer (the copies go under it)
//   BuildPurchaseCharacterPanel(parent, coinSprite, gemSprite)
//     <parent>/PurchasePanel            PurchaseCharacterUI
//       BuyWithCoin  (Button -> BuyWithCurrencyButton_Click)  Currency (Image: coin)  Price (Label)
//       BuyWithGem   (Button -> BuyWithCurrencyButton_Click)  Currency (Image: gem)  Price (Label)
//       BuyForFree   (Button -> BuyWithCurrencyButton_Click)
//       ComingSoon   (no button: the marker takes no taps)
//   BuildShopMenu(parent, "CoinMenu", 3, coinSprite, gemSprite, items)
//     <parent>/<name>                   ShopMenuUI (shopDataItems = items)
//       Slot0..SlotN-1                  ShopItemUI, hidden until filled; renamed after their entries by Setup
//         Name (Label)  Value (Label)  Icon (Image)
//         Buy (Button -> BuyButton_Click)
//           Currency (Image)  Price (Label)
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"
#include "game/components/ui/CharPoseSelectBarUI.h"
#include "game/components/ui/CharSelectBarUI.h"
#include "game/components/ui/MenuComponentNames.h"
#include "game/components/ui/ModelContainerUI.h"
#include "game/components/ui/PurchaseCharacterUI.h"
#include "game/components/ui/ShopMenuUI.h"
#include "game/data/Item_SO.h"

namespace game {

CharSelectBarUI& BuildCharSelectBar(engine::GameObject& parent, engine::Vector2 visibleSize,
    engine::Vector2 buttonSize, float spacing);

// backgrounds: element 0 for heroes, element 1 for monsters.
CharPoseSelectBarUI& BuildCharPoseSelectBar(engine::GameObject& parent, engine::Vector2 visibleSize,
    engine::Vector2 buttonSize, float spacing, std::vector<const engine::Sprite*> backgrounds);

ModelContainerUI& BuildModelShowcase(engine::GameObject& parent);

PurchaseCharacterUI& BuildPurchaseCharacterPanel(engine::GameObject& parent, const engine::Sprite* coinSprite,
    const engine::Sprite* gemSprite);

ShopMenuUI& BuildShopMenu(engine::GameObject& parent, const std::string& name, int slotCount,
    const engine::Sprite* coinSprite, const engine::Sprite* gemSprite, std::vector<const Item_SO*> items);

} // namespace game
