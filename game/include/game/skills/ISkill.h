// A piece of effect logic on a fighter's effect object, played each time that object is shown.
#pragma once

namespace game {

class ISkill {
public:
    virtual ~ISkill() = default;
    // Plays the effect once, from its start.
    virtual void UseSkill() = 0;

protected:
    ISkill() = default;
    ISkill(const ISkill&) = default;
    ISkill& operator=(const ISkill&) = default;
};

} // namespace game
