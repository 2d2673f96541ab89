/*
 * Checks how a player's answer in the dialog is translated into the outcome a store purchase
 * receives. A request goes through the policy to the dialog, an answer is queued there, and Update
 * delivers it back through the callback.
 */
#include "player/store/DialogPurchasePolicy.h"

#include <optional>

#include <gtest/gtest.h>

#include "player/store/DialogLayer.h"

namespace player {
namespace {

TEST(DialogPurchasePolicy, ThePlayersAnswerBecomesTheStoresOutcome)
{
    // A Fail answer carries its reason as text: a known name maps to the matching enum value,
    // while an unknown one such as NotAReason still fails, with the reason Unknown.
    const struct {
        PurchaseAnswer answer;
        store::PurchaseOutcome::Kind kind;
        store::PurchaseFailureReason reason;
    } cases[] = {
        {{PurchaseChoice::Approve, {}}, store::PurchaseOutcome::Kind::Approve, store::PurchaseFailureReason::Unknown},
        {{PurchaseChoice::Cancel, {}}, store::PurchaseOutcome::Kind::Cancel, store::PurchaseFailureReason::UserCancelled},
        {{PurchaseChoice::Decline, {}}, store::PurchaseOutcome::Kind::Decline, store::PurchaseFailureReason::PaymentDeclined},
        {{PurchaseChoice::Pending, {}}, store::PurchaseOutcome::Kind::Pending, store::PurchaseFailureReason::Unknown},
        {{PurchaseChoice::Fail, "ProductUnavailable"}, store::PurchaseOutcome::Kind::Fail, store::PurchaseFailureReason::ProductUnavailable},
        {{PurchaseChoice::Fail, "NotAReason"}, store::PurchaseOutcome::Kind::Fail, store::PurchaseFailureReason::Unknown},
    };
    for (const auto& c : cases) {
        // A new dialog and policy per case, so no question or queued answer carries over. The
        // policy is built on the dialog and is destroyed before it.
        DialogLayer dialog;
        DialogPurchasePolicy policy(dialog);
        // Stays empty until the callback runs, which tells a missing answer from any real outcome.
        std::optional<store::PurchaseOutcome> outcome;
        store::PurchaseRequest request;
        request.productId = "GEM_PACK_S";
        request.localizedTitle = "Handful of Gems";
        request.localizedPriceString = "$1.99";
        policy.DecidePurchase(request, [&](store::PurchaseOutcome o) { outcome = o; });
        ASSERT_NE(dialog.shown(), nullptr);
        EXPECT_EQ(dialog.shown()->price, "$1.99");
        dialog.QueueAnswer(c.answer);
        dialog.Update();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, c.kind);
        // A reason has meaning only when the purchase did not go through; the Unknown in the
        // Approve and Pending rows just fills the field and is not compared.
        if (c.kind != store::PurchaseOutcome::Kind::Approve && c.kind != store::PurchaseOutcome::Kind::Pending) {
            EXPECT_EQ(outcome->reason, c.reason);
        }
    }
}

} // namespace
} // namespace player
