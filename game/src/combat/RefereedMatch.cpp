// The refereed match: its start at the backend, each round's final move sent and asked again on
// the deadline, the decisions handed to the round engine, and the way out of an outage.
#include "game/combat/RefereedMatch.h"

#include <fmt/format.h>

#include "backend_client/InstalledClient.h"
#include "combat_rules/Move.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Handle.h"
#include "engine/scene/ReferenceMap.h"
#include "game/combat/RuleMoves.h"
#include "game/common/CommonData.h"
#include "game/common/EnumNames.h"
#include "game/managers/UserManager.h"
#include "game/web/UserWebManager.h"

namespace game {

namespace {

namespace bc = backend_client;

void Show(engine::GameObject* object, bool _show)
{
    if (object) object->SetActive(_show);
}

// No answer, or a server that could not answer now: the same call may well get through later.
bool WorthAnotherTry(bc::BackendErrorCode code)
{
    switch (code) {
    case bc::BackendErrorCode::RequestTimedOut:
    case bc::BackendErrorCode::ConnectionError:
    case bc::BackendErrorCode::ServiceUnavailable:
    case bc::BackendErrorCode::InternalError:
    case bc::BackendErrorCode::TooManyAttempts:
        return true;
    default:
        return false;
    }
}

} // namespace

template <class Arg>
auto RefereedMatch::Bound(void (RefereedMatch::*handler)(const Arg&))
{
    return [self = engine::Handle<RefereedMatch>(this), handler](const Arg& arg) {
        if (RefereedMatch* match = self.Get()) (match->*handler)(arg);
    };
}

std::string RefereedMatch::RewardText(const bc::MatchReward& _reward)
{
    if (_reward.DailyCapReached) return "DAILY WIN REWARDS REACHED: NO REWARD TODAY";
    if (_reward.Amount <= 0) return "NO REWARD";
    return fmt::format("REWARD +{0} {1}", _reward.Amount, _reward.Currency);
}

void RefereedMatch::Start()
{
    Show(waitMark, false);
    Show(interruptedNotice, false);
    if (rewardLabel) rewardLabel->gameObject().SetActive(false);
    SendStart();
}

void RefereedMatch::Update(float deltaTime)
{
    Show(waitMark, state_ == RoundState::Waiting);
    if (pending_ == Pending::None) return;
    sinceSent_ += deltaTime;
    waited_ += deltaTime;
    if (waited_ >= OUTAGE_LIMIT) {
        Interrupt(fmt::format("no answer from the backend for {0} s", OUTAGE_LIMIT));
        return;
    }
    // Asked again on the deadline, also after a refusal another try may get past: a round is
    // decided once, so a repeat answers the same.
    if (sinceSent_ < ANSWER_DEADLINE) return;
    // A start is sent again only once the last one has failed: a second start abandons the
    // first, which the backend may have made.
    if (pending_ == Pending::Start && !startInFlight_)
        SendStart();
    else if (pending_ == Pending::Round)
        SendRound();
}

void RefereedMatch::SendStart()
{
    pending_ = Pending::Start;
    sinceSent_ = 0.0f;
    const int attempt = ++startAttempts_;
    startInFlight_ = true;
    bc::StartMatchRequest request;
    request.CharacterId = UserManager::Get().playerCharID;
    engine::Debug::Log(fmt::format("RefereedMatch: starting a rewarded match with {0}", request.CharacterId));
    bc::Client(*gameObject().engine()).StartMatch(request,
        [self = engine::Handle<RefereedMatch>(this), attempt](const bc::StartMatchResult& result) {
            if (RefereedMatch* match = self.Get()) match->OnStarted(result, attempt);
        },
        Bound(&RefereedMatch::OnFailure));
}

void RefereedMatch::SendRound()
{
    pending_ = Pending::Round;
    sinceSent_ = 0.0f;
    bc::PlayRoundRequest request;
    request.MatchId = matchId_;
    request.Round = round_;
    request.Move = std::string(EnumName(finalMove_));
    bc::Client(*gameObject().engine()).PlayRound(request, Bound(&RefereedMatch::OnRoundPlayed), Bound(&RefereedMatch::OnFailure));
}

void RefereedMatch::AskRound(CommonData::SkillType _finalMove)
{
    if (state_ == RoundState::Interrupted) return;
    ++round_;
    finalMove_ = _finalMove;
    state_ = RoundState::Waiting;
    // A start still on its way carries its outage on; the round goes out once the match exists.
    if (pending_ == Pending::Start) return;
    waited_ = 0.0f;
    SendRound();
}

void RefereedMatch::OnStarted(const bc::StartMatchResult& _result, int _attempt)
{
    // Only the start sent last counts: sending it again made the earlier one's match abandoned.
    if (pending_ != Pending::Start || _attempt != startAttempts_) return;
    startInFlight_ = false;
    matchId_ = _result.MatchId;
    engine::Debug::Log(fmt::format("RefereedMatch: match {0}, {1} against {2}", matchId_, _result.PlayerCharacterId,
        _result.OpponentCharacterId));
    pending_ = Pending::None;
    if (state_ == RoundState::Waiting) SendRound();
}

void RefereedMatch::OnRoundPlayed(const bc::PlayRoundResult& _result)
{
    // An answer to an earlier try of the same round is as good as the last one's; any other is late.
    if (state_ != RoundState::Waiting || pending_ != Pending::Round || _result.MatchId != matchId_
        || _result.Round != round_)
        return;
    const auto playerMove = combat_rules::MoveFromName(_result.PlayerMove);
    const auto opponentMove = combat_rules::MoveFromName(_result.OpponentMove);
    if (!playerMove || !opponentMove) {
        Interrupt(fmt::format("the backend answered the moves '{0}' and '{1}'", _result.PlayerMove, _result.OpponentMove));
        return;
    }
    pending_ = Pending::None;
    decision_.playerMove = GameMove(*playerMove);
    decision_.opponentMove = GameMove(*opponentMove);
    decision_.playerWonRound = _result.PlayerWonRound;
    decision_.playerHp = _result.PlayerHp;
    decision_.opponentHp = _result.OpponentHp;
    decision_.matchOver = _result.MatchOver;
    decision_.playerWonMatch = _result.PlayerWonMatch;
    state_ = RoundState::Decided;
    Show(waitMark, false);
    if (!_result.MatchOver) return;

    reward_ = _result.Reward;
    if (rewardLabel) {
        rewardLabel->text = reward_ ? RewardText(*reward_) : "NO REWARD";
        rewardLabel->gameObject().SetActive(true);
    }
    engine::Debug::Log(fmt::format("RefereedMatch: match {0} over, reward {1} {2}", matchId_, reward_ ? reward_->Amount : 0,
        reward_ ? reward_->Currency : std::string(CommonData::BackendSetup::COIN)));
    // The wallet header shows the reward when the menu comes back.
    UserWebManager::Get().GetPlayerInventory();
}

void RefereedMatch::OnFailure(const bc::BackendError& _error)
{
    if (state_ == RoundState::Interrupted || pending_ == Pending::None) return;
    if (pending_ == Pending::Start) startInFlight_ = false;
    engine::Debug::Log(fmt::format("<color=red>RefereedMatch: {0} failed:</color> {1} {2}",
        pending_ == Pending::Start ? "StartMatch" : "PlayRound", _error.ErrorName(), _error.ErrorMessage));
    // Another try goes out on the deadline, as for a call that was not answered.
    if (!WorthAnotherTry(_error.Error)) Interrupt(_error.ErrorName());
}

void RefereedMatch::Interrupt(const std::string& _why)
{
    if (state_ == RoundState::Interrupted) return;
    state_ = RoundState::Interrupted;
    pending_ = Pending::None;
    engine::Debug::Log(fmt::format("<color=red>RefereedMatch: the match was interrupted ({0})</color>", _why));
    Show(waitMark, false);
    Show(interruptedNotice, true);
    StartSequence(ReturnToMenu());
}

engine::Sequence RefereedMatch::ReturnToMenu()
{
    co_await engine::WaitForSeconds{INTERRUPTED_NOTICE_TIME};
    engine::SceneManager::LoadScene(CommonData::SceneSetup::MAIN_MENU_SCENE);
}

void RefereedMatch::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(waitMark);
    map.Remap(interruptedNotice);
    map.Remap(rewardLabel);
}

} // namespace game
