// Base of the game's managers: one instance per manager class, on an object of its own that
// survives scene loads, created before the first scene through the engine's start-up hooks.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

// Turns a manager's object into a full-screen UI layer on top of everything else.
void SetupManagerCanvas(engine::GameObject& object, engine::Vector2 canvasRef);

// Base is the component class below the manager (a SubscribingComponent for one that listens).
template <class T, class Base = engine::Component>
class ManagerBase : public engine::ComponentBase<T, Base> {
public:
    // The single instance in the running engine, made first if there is none (or the last one
    // went with its object).
    static T& Get() { return Get(engine::Engine::Current()); }
    // The single instance in this engine: each engine keeps its own managers in its services.
    // A manager made here starts up through the static faces, so pass the current engine.
    static T& Get(engine::Engine& engine)
    {
        Slot& slot = SlotIn(engine);
        if (T* live = slot.manager.Get()) return *live;
        engine::GameObject& object = engine.CreateObject(std::string(T::kObjectName));
        T& manager = object.AddComponent<T>();
        slot.manager = engine::Handle<T>(&manager);
        engine.DontDestroyOnLoad(object);
        return manager;
    }

    virtual void Initialized() {}
    virtual void Setup(engine::Vector2 _canvasRef) { SetupManagerCanvas(this->gameObject(), _canvasRef); }

protected:
    // The creation hook: runs when the component is attached, before the engine's slot knows the
    // manager, so Initialized() must not call Get() of its own class.
    void Awake() override { Initialized(); }

private:
    // Where an engine keeps its manager of this class; the object holds the manager itself.
    struct Slot {
        engine::Handle<T> manager;
    };
    static Slot& SlotIn(engine::Engine& engine)
    {
        engine::Services& services = engine.services();
        if (Slot* slot = services.Find<Slot>()) return *slot;
        services.Install(std::make_unique<Slot>());
        return *services.Find<Slot>();
    }
};

} // namespace game
