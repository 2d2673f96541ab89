// A policy that answers from a script, in order, at once; with an empty script it starts and
// approves everything. It keeps every purchase answer so that a held purchase can be answered later.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "store/IPurchasePolicy.h"

namespace store {

class ScriptedPurchasePolicy final : public IPurchasePolicy {
public:
    ScriptedPurchasePolicy& ThenStartup(StartupOutcome outcome);
    ScriptedPurchasePolicy& ThenPurchase(PurchaseOutcome outcome);

    void DecideStartup(StartupAnswer answer) override;
    void DecidePurchase(const PurchaseRequest& request, PurchaseAnswer answer) override;

    // The purchases asked for so far, oldest first.
    const std::vector<PurchaseRequest>& requests() const { return requests_; }
    // Answers purchase number index (from requests()) again, e.g. a Pending one finally approved.
    // False when there is no such purchase.
    bool AnswerAgain(std::size_t index, PurchaseOutcome outcome);

private:
    std::deque<StartupOutcome> startups_;
    std::deque<PurchaseOutcome> purchases_;
    std::vector<PurchaseRequest> requests_;
    std::vector<PurchaseAnswer> answers_;
};

} // namespace store
