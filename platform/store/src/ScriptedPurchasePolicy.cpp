// Scripted answers.
#include "store/ScriptedPurchasePolicy.h"

namespace store {

// Plays back queued outcomes in the order they were added, one per decision, and falls back to
// success or approval once a queue is empty. Purchase requests and their callbacks are kept, so
// AnswerAgain can repeat an answer.
ScriptedPurchasePolicy& ScriptedPurchasePolicy::ThenStartup(StartupOutcome outcome)
{
    startups_.push_back(outcome);
    return *this;
}

ScriptedPurchasePolicy& ScriptedPurchasePolicy::ThenPurchase(PurchaseOutcome outcome)
{
    purchases_.push_back(outcome);
    return *this;
}

void ScriptedPurchasePolicy::DecideStartup(StartupAnswer answer)
{
    StartupOutcome outcome = StartupOutcome::Succeed();
    if (!startups_.empty()) {
        outcome = startups_.front();
        startups_.pop_front();
    }
    answer(outcome);
}

void ScriptedPurchasePolicy::DecidePurchase(const PurchaseRequest& request, PurchaseAnswer answer)
{
    PurchaseOutcome outcome = PurchaseOutcome::Approve();
    if (!purchases_.empty()) {
        outcome = purchases_.front();
        purchases_.pop_front();
    }
    // Recorded before the callback runs, so code inside it can already reach this purchase through
    // AnswerAgain.
    requests_.push_back(request);
    answers_.push_back(answer);
    answer(outcome);
}

bool ScriptedPurchasePolicy::AnswerAgain(std::size_t index, PurchaseOutcome outcome)
{
    if (index >= answers_.size()) return false;
    answers_[index](outcome);
    return true;
}

} // namespace store
