// What a policy decides for a start-up or a purchase.
#pragma once

#include "store/InitializationFailureReason.h"
#include "store/PurchaseFailureReason.h"

namespace store {

struct PurchaseOutcome {
    enum class Kind {
        Approve, // paid: the listener gets ProcessPurchase with a signed receipt
        Cancel,  // UserCancelled
        Decline, // PaymentDeclined
        Pending, // waits for a later answer (the policy's, or SandboxStore::ResolvePending): the app
                 // hears OnPurchaseDeferred, on Google Play with a receipt of the pending payment;
                 // a restart drops it unpaid
        Fail,    // fails with reason
    };

    Kind kind = Kind::Approve;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;

    static PurchaseOutcome Approve() { return {Kind::Approve}; }
    static PurchaseOutcome Cancel() { return {Kind::Cancel, PurchaseFailureReason::UserCancelled}; }
    static PurchaseOutcome Decline() { return {Kind::Decline, PurchaseFailureReason::PaymentDeclined}; }
    static PurchaseOutcome Pending() { return {Kind::Pending}; }
    static PurchaseOutcome Fail(PurchaseFailureReason why) { return {Kind::Fail, why}; }
};

struct StartupOutcome {
    bool succeed = true;
    InitializationFailureReason reason = InitializationFailureReason::PurchasingUnavailable;

    static StartupOutcome Succeed() { return {}; }
    static StartupOutcome Fail(InitializationFailureReason why) { return {false, why}; }
};

} // namespace store
