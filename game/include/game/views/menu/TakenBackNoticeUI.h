// Tells the player, at sign-in, what left the wallet while the game was closed: the backend
// takes a refunded store purchase back then, and the balance alone would drop unexplained. The
// wallet this phone last saw is kept (WalletMemory); the first wallet of a sign-in is compared
// with it and a drop is said on the feedback board.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class TakenBackNoticeUI final : public engine::ComponentBase<TakenBackNoticeUI, SubscribingComponent> {
public:
    engine::GameObject* board = nullptr; // the feedback board
    engine::ui::Label* text = nullptr;   // its text

    // The board's text for what was taken ("1000 coins").
    static std::string Message(const std::string& _takenBack);

    // A sign-in starts: its first wallet is the one to compare.
    void UserWebManager_LoginStart_Event(const Payload* obj);
    // Payload: element 0 the wallet; the player state's wallet is read.
    void UserManager_UpdatedWallet_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    bool signingIn_ = false;
};

} // namespace game
