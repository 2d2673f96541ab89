// Turning dialog answers into store outcomes.
#include "player/store/DialogPurchasePolicy.h"

#include "store/PurchaseFailureReason.h"

namespace player {

// Answers at once, before returning, and always with success; no dialog is involved.
void DialogPurchasePolicy::DecideStartup(StartupAnswer answer) { answer(store::StartupOutcome::Succeed()); }

void DialogPurchasePolicy::DecidePurchase(const store::PurchaseRequest& request, PurchaseAnswer answer)
{
    PurchasePrompt prompt{request.productId, request.localizedTitle, request.localizedPriceString, request.localizedDescription};
    // The store's callback waits inside the queued question until a tap or a scripted answer
    // reaches it. The lambda captures only that callback, not the policy. Its parameter is the
    // dialog's answer, a different type from the callback type of the same short name.
    dialog_.Ask(std::move(prompt), [answer = std::move(answer)](player::PurchaseAnswer a) { answer(ToOutcome(a)); });
}

store::PurchaseOutcome DialogPurchasePolicy::ToOutcome(const player::PurchaseAnswer& a)
{
    switch (a.choice) {
    case PurchaseChoice::Approve: return store::PurchaseOutcome::Approve();
    case PurchaseChoice::Cancel: return store::PurchaseOutcome::Cancel();
    case PurchaseChoice::Decline: return store::PurchaseOutcome::Decline();
    case PurchaseChoice::Pending: return store::PurchaseOutcome::Pending();
    case PurchaseChoice::Fail: break;
    }
    // Reached for Fail. A reason text that does not parse becomes Unknown.
    return store::PurchaseOutcome::Fail(
        store::ParsePurchaseFailureReason(a.failReason).value_or(store::PurchaseFailureReason::Unknown));
}

} // namespace player
