// Who decides a round when the game does not: the backend of a refereed match. The round engine
// hands it the player's final move when a countdown ends and waits for its decision.
#pragma once

#include <cstdint>

#include "game/common/CommonData.h"

namespace game {

class IRoundReferee {
public:
    enum class RoundState {
        Idle,        // no round asked, or the last one decided and taken
        Waiting,     // the final move went out; the decision has not come
        Decided,     // the decision came: RoundDecision() holds it
        Interrupted, // no decision will come: the match is over for the game
    };

    // One round as the referee decided it: both moves and both fighters' hit points after it.
    struct Decision {
        CommonData::SkillType playerMove = CommonData::SkillType::MELEE;
        CommonData::SkillType opponentMove = CommonData::SkillType::MELEE;
        bool playerWonRound = false;
        std::int32_t playerHp = 0;
        std::int32_t opponentHp = 0;
        bool matchOver = false;
        bool playerWonMatch = false;
    };

    virtual ~IRoundReferee() = default;

    // Sends the player's final move of the next round; the state is Waiting until it is decided.
    virtual void AskRound(CommonData::SkillType _finalMove) = 0;
    virtual RoundState State() const = 0;
    // The decision of the last round asked; meaningful while State() is Decided.
    virtual const Decision& RoundDecision() const = 0;
};

} // namespace game
