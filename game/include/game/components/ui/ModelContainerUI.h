// The menu showcase: a fresh copy of the selected character's menu model under modelContainer,
// replaced on every selection; a shop tile leaves it empty.
//
// The showcase follows the selection screen's SelectChar_Event (payload: element 0 the
// identifier, std::string; element 1 the model template, const engine::GameObject*, null for
// none). The screen lives above this layer, so the scene names the channel:
//   showcase.Follow(SelectCharUI::SelectChar_Event);
// before the showcase starts; it subscribes when it starts and unsubscribes when destroyed.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/common/CustomEvent.h"

namespace game {

class ModelContainerUI final : public engine::ComponentBase<ModelContainerUI> {
public:
    engine::Transform* modelContainer = nullptr;

    ModelContainerUI() = default;
    // A copy follows the same channel but has subscribed to nothing yet.
    ModelContainerUI(const ModelContainerUI& other)
        : ComponentBase(other)
        , modelContainer(other.modelContainer)
        , connect_(other.connect_)
        , channel_(other.channel_)
    {
    }

    // The channel of selections to follow; binding a new one while subscribed moves over.
    // A selection's payload: the identifier and the model template or null.
    using Selection = PayloadView<std::string, const engine::GameObject*>;

    template <class Owner>
    void Follow(EventChannel<Owner, std::string, const engine::GameObject*>& channel)
    {
        connection_.Disconnect();
        connect_ = [](ModelContainerUI* self, void* source) {
            return static_cast<EventChannel<Owner, std::string, const engine::GameObject*>*>(source)->template Connect<&ModelContainerUI::SelectCharUI_SelectChar_Event>(self);
        };
        channel_ = &channel;
        if (started_) connection_ = connect_(this, channel_);
    }

    // obj[0] the identifier, obj[1] the model template or null.
    void SelectCharUI_SelectChar_Event(const Payload* obj);
    // Clears modelContainer, then places a copy of _model named _id (nothing for a null model).
    void AddModel(const std::string& _id, const engine::GameObject* _model);
    // Shows or hides the whole showcase; the model copy stays in place.
    void ShowHideModel(bool _show);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    using Connector = Connection (*)(ModelContainerUI* self, void* channel);

    Connector connect_ = nullptr;
    void* channel_ = nullptr; // a static channel: lives for the whole process
    Connection connection_;   // to channel_ once started
    bool started_ = false;
};

} // namespace game
