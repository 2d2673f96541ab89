// Base of the game's managers: one instance per manager class, on an object of its own that
// survives scene loads, created before the first scene through the engine's start-up hooks.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

// Turns a manager's object into a full-screen UI layer on top of everything else.
void SetupManagerCanvas(engine::GameObject& object, engine::Vector2 canvasRef);

template <class T>
class ManagerBase : public engine::ComponentBase<T> {
public:
    // The single instance, made first if there is none (or the last one went with its engine).
    static T& Get()
    {
        if (!instance) instance = engine::Handle<T>(&CreateSingleton());
        return *instance.Get();
    }

    virtual void Initialized() {}
    virtual void Setup(engine::Vector2 _canvasRef) { SetupManagerCanvas(this->gameObject(), _canvasRef); }

protected:
    // The creation hook: runs when the component is attached, before `instance` is set, so
    // Initialized() must not call Get() of its own class.
    void Awake() override { Initialized(); }

    static inline engine::Handle<T> instance;

private:
    static T& CreateSingleton()
    {
        if (T* live = instance.Get()) return *live;
        engine::GameObject& object = engine::GameObject::Create(std::string(T::kObjectName));
        T& manager = object.AddComponent<T>();
        instance = engine::Handle<T>(&manager);
        engine::Object::DontDestroyOnLoad(object);
        return manager;
    }
};

} // namespace game
