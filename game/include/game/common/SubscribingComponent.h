// Base of a component that listens to channels: it holds the connections its subclass makes and
// drops them all when its object is destroyed, so a subclass only subscribes. One that listens
// only while shown subscribes in OnEnable and calls connections_.DisconnectAll() in OnDisable;
// one that listens for its whole life subscribes in Start.
#pragma once

#include "engine/scene/Component.h"
#include "game/common/CustomEvent.h"

namespace game {

class SubscribingComponent : public engine::Component {
protected:
    // A subclass that adds to OnDestroy calls this one too.
    void OnDestroy() override { connections_.DisconnectAll(); }

    Connections connections_; // every subscription, unsubscribed when this goes
};

} // namespace game
