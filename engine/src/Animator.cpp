/*
 * Turns an integer parameter into a named state: writing the controller's parameter finds the
 * state with that value and stamps the engine time of entry, from which stateTime counts.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"

namespace engine {

void Animator::Awake()
{
    // An unset parameter reads as 0, so the state with value 0 is entered here.
    if (!controller.parameter.empty()) EnterStateFor(GetInteger(controller.parameter));
}

void Animator::SetInteger(const std::string& name, int value)
{
    parameters_[name] = value;
    Engine* engine = gameObject().engine();
    history_.push_back({name, value, engine ? engine->frameCount() : 0});
    if (name == controller.parameter) EnterStateFor(value);
}

int Animator::GetInteger(const std::string& name) const
{
    auto it = parameters_.find(name);
    return it == parameters_.end() ? 0 : it->second;
}

double Animator::stateTime() const
{
    Engine* engine = gameObject().engine();
    return engine ? engine->time() - stateEnteredAt_ : 0.0;
}

void Animator::EnterStateFor(int value)
{
    for (const auto& state : controller.states) {
        if (state.value != value) continue;
        // Setting the same state again keeps its entry time, so stateTime runs on.
        if (state.name != state_) {
            state_ = state.name;
            Engine* engine = gameObject().engine();
            stateEnteredAt_ = engine ? engine->time() : 0.0;
        }
        return;
    }
}

} // namespace engine
