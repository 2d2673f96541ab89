// The wallet header: the player's coin and gem balances, kept current by the wallet event even
// while the header is hidden.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "game/common/CustomEvent.h"
#include "game/common/IViewUI.h"
#include "game/common/OrderedMap.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class TopInfoMenuUI final : public engine::ComponentBase<TopInfoMenuUI, SubscribingComponent>, public IViewUI {
public:
    engine::ui::Label* coinText = nullptr;
    engine::ui::Label* gemText = nullptr;

    // Refreshes from the player's wallet first, so a header that missed updates is current.
    void Open() override;
    void Close() override;
    // Both balances as plain integers; a code the wallet lacks reads "0".
    void RefreshCurrencyUI(const OrderedMap<std::string, std::int32_t>& _virutalCurrency);
    // Payload: element 0 the wallet map.
    void UserManager_UpdateWallet_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
};

} // namespace game
