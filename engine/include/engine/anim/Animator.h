// Integer parameters by name, and a small state machine that the presentation reads.
//
// A controller maps values of one integer parameter to named states; the animator enters the
// state whose value the parameter holds, and stays in the last state when no state matches.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

struct AnimatorState {
    std::string name;
    int value = 0;        // parameter value that selects this state
    float length = 1.0f;  // seconds of the motion, for the presentation
    bool loop = false;
};

struct AnimatorController {
    std::string parameter;
    std::vector<AnimatorState> states;
};

struct AnimatorChange {
    std::string parameter;
    int value = 0;
    long frame = 0;
};

class Animator final : public ComponentBase<Animator> {
public:
    AnimatorController controller;

    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // The current state's name; empty without a controller.
    const std::string& stateName() const { return state_; }
    // Seconds of game time spent in the current state.
    double stateTime() const;
    // Every parameter change, with the frame it happened in.
    const std::vector<AnimatorChange>& history() const { return history_; }

protected:
    void Awake() override;

private:
    void EnterStateFor(int value);

    std::map<std::string, int, std::less<>> parameters_;
    std::string state_;
    double stateEnteredAt_ = 0.0;
    std::vector<AnimatorChange> history_;
};

} // namespace engine
