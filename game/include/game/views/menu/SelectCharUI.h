// The menu's main screen: for the roster entry in the centre of the carousel it shows the
// character's card (name, rarity, lock, purchase panel or play controls, poses) or the matching
// shop, switches between the character and pose carousels, and hands the chosen character and
// mode to the player state.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"
#include "game/common/IViewUI.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class CharSelectBarUI;
class CharPoseSelectBarUI;
class PurchaseCharacterUI;
class ShopMenuUI;

class SelectCharUI final : public engine::ComponentBase<SelectCharUI, SubscribingComponent>, public IViewUI {
public:
    engine::GameObject* characterInfoCanvas = nullptr;
    engine::GameObject* shopInfoCanvas = nullptr;
    engine::GameObject* leftArrowButton = nullptr;
    engine::GameObject* rightArrowButton = nullptr;
    engine::AudioSource* selectCharSound = nullptr;
    engine::ui::Label* rarityLabel = nullptr;
    engine::ui::Label* charNameLabel = nullptr;
    engine::GameObject* lockedIcon = nullptr;
    engine::GameObject* playGameContainer = nullptr;
    PurchaseCharacterUI* purchaseGameUI = nullptr;
    engine::GameObject* combatModeButton = nullptr;
    engine::GameObject* photoModeButton = nullptr;
    CharSelectBarUI* charSelectBarUI = nullptr;
    CharPoseSelectBarUI* charPoseSelectBarUI = nullptr;
    ShopMenuUI* bundleMenu = nullptr;
    ShopMenuUI* coinMenu = nullptr;
    ShopMenuUI* gemMenu = nullptr;

    // The roster entry on display; empty for none.
    std::string currentChar;

    // Raised when the entry on display changes. Payload: element 0 the identifier (std::string),
    // element 1 the character's menu model (const engine::GameObject*); for a shop tile or an
    // identifier the roster lacks, the empty string and a null model.
    static inline EventChannel<SelectCharUI, std::string, const engine::GameObject*> SelectChar_Event;

    void Open() override;
    void Close() override;
    void Setup();
    void SetupShopMenu();
    void SelectCharModel(const std::string& _id);
    void RefreshModelInfoUI(CommonData::ItemType _type, const std::string& _id);
    void OpenShopMenu(CommonData::ItemType _menu);
    // Bound to the arrows: -1 to the left, +1 to the right.
    void ChangeIndex_Click(int _index);
    void SetupInteractionModeButton(CommonData::CombatType _type);
    // The combat tab shows the character carousel; the photo tab the pose carousel.
    void CombatMode_Click();
    void PhotoMode_Click();
    void OpenCoinShop();
    void OpenGemShop();
    // A practice match with the character on display: decided in the game, earning nothing.
    void SelectCombatChar_Click();
    // A rewarded match with it: started and refereed by the backend, a win pays coins.
    void SelectRewardedChar_Click();
    void SelectPhotoMode_Click();
    void SelectCharBattleSound();
    // A character (not a shop tile, not nothing) is on display: the play controls have one to
    // hand over.
    bool ShowsCharacter() const;
    void AddEvents();
    void RemoveEvents();

    void UserManager_UpdatedItems_Event(const Payload* obj);
    // Payload: element 0 the selected identifier (std::string).
    void CharSelectBarUI_CharSelect_Event(const Payload* obj);
    // Payload: element 0 the catalog entry to buy.
    void PurchaseCharacterUI_BuyCharacter_Event(const Payload* obj);
    // Pose choices are not this screen's concern.
    void CharPoseButtonUI_Select_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void ShowNoEntry();
    // Puts the strip's centred entry on display when it is not the one shown.
    void FollowStrip();
    void UpdateArrows();
};

} // namespace game
