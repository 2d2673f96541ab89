// The web manager's account calls against the embedded backend: a recovery code shown on one
// phone and entered on another, and deleting the account.
#include "game/web/UserWebManager.h"

#include <gtest/gtest.h>

#include "fixtures/WebRig.h"

using namespace web_test;

namespace {

// The device id decides which account a sign-in reaches. Two rigs on one data directory with
// different ids therefore act as two phones talking to the same backend.
RigOptions OnDevice(const std::string& deviceId)
{
    RigOptions options;
    options.deviceId = deviceId;
    return options;
}

// Frames until the named completion event has been raised; that event, or "" when it never was.
std::string Await(WebRig& rig, const std::string& event, std::size_t from)
{
    // Take from as the event count before starting the action, so that an earlier event of the
    // same name is not mistaken for the answer. The match is by prefix, and the whole text comes
    // back with its result, such as "RecoverAccountComplete:true".
    std::string seen;
    rig.RunUntil([&] {
        for (std::size_t i = from; i < rig.events.events.size(); ++i)
            if (rig.events.events[i].rfind(event, 0) == 0) {
                seen = rig.events.events[i];
                return true;
            }
        return false;
    });
    // More events can follow the awaited one in later frames. Settling here lets callers compare
    // the full list afterwards, and it happens even when nothing was seen.
    rig.Settle();
    return seen;
}

// This function returns a value, so it can't use ASSERT, which needs a void function. A failed
// request is recorded and the code is still returned; callers that depend on it check it
// themselves.
std::string ShowCode(WebRig& rig)
{
    const std::size_t from = rig.events.events.size();
    rig.web().ShowRecoveryCode();
    EXPECT_EQ(Await(rig, "RecoveryCodeComplete", from), "RecoveryCodeComplete:true");
    return rig.events.recoveryCode;
}

} // namespace

TEST(UserWebManagerAccount, ACodeShownOnOnePhoneMovesTheAccountToAnother)
{
    for (bool keepOld : {true, false}) {
        SCOPED_TRACE(keepOld ? "old phone kept" : "old phone dropped");
        TempDirectory data;
        // These outlive the blocks below. Each block ends its rig before the next one opens the
        // same data directory, as when one phone is closed before another starts.
        std::string code, entity;
        {
            WebRig first(data.path(), OnDevice("phone-A"));
            ASSERT_TRUE(first.SignIn());
            // The purchase marks the account: GROMMEK owned and 500 - 300 = 200 gems left, which a
            // newly created account can't show.
            ASSERT_EQ(first.Buy("GROMMEK", "GM", 300), "BuyItemComplete:true");
            entity = first.user().backendEntityID;
            code = ShowCode(first);
            ASSERT_FALSE(code.empty());
            // The code is as good as the account: it never reaches the log.
            for (const auto& line : first.log.texts()) EXPECT_EQ(line.find(code), std::string::npos) << line;
        }
        {
            WebRig second(data.path(), OnDevice("phone-B"));
            ASSERT_TRUE(second.SignIn());
            // Phone B first gets an account of its own, so the recovery has to replace a signed-in
            // player and not just fill an empty one.
            EXPECT_NE(second.user().backendEntityID, entity);
            EXPECT_EQ(second.Owned("GROMMEK"), 0);

            const std::size_t from = second.events.events.size();
            second.web().RecoverAccount(code, keepOld);
            // Recovery goes on to a full sign-in, so the wait is for LoginComplete; at
            // RecoverAccountComplete the wallet and items are not yet those of the recovered
            // account.
            ASSERT_EQ(Await(second, "LoginComplete", from), "LoginComplete:true");
            EXPECT_EQ(second.events.Since(from), (std::vector<std::string>{"RecoverAccountComplete:true", "LoginStart",
                                                                          "UpdatedWallet", "UpdatedItems",
                                                                          "LoginComplete:true"}));
            EXPECT_EQ(second.user().backendEntityID, entity);
            EXPECT_EQ(second.Owned("GROMMEK"), 1);
            EXPECT_EQ(second.Balance("GM"), 200);
            EXPECT_NE(second.transport().requests("RecoverAccount").back().find(R"("AndroidDeviceId":"phone-B")"),
                      std::string::npos);
        }
        {
            // The next start of phone B signs in to the recovered account by its own id.
            WebRig again(data.path(), OnDevice("phone-B"));
            ASSERT_TRUE(again.SignIn());
            EXPECT_EQ(again.user().backendEntityID, entity);
        }
        {
            WebRig old(data.path(), OnDevice("phone-A"));
            ASSERT_TRUE(old.SignIn());
            // This compares two truths: the old phone reaches the same account exactly when it was
            // kept. When dropped, it still signs in, but to an account without GROMMEK.
            EXPECT_EQ(old.user().backendEntityID == entity, keepOld);
            EXPECT_EQ(old.Owned("GROMMEK"), keepOld ? 1 : 0);
        }
    }
}

TEST(UserWebManagerAccount, AWrongCodeSaysSoAndLeavesThePlayerAsTheyWere)
{
    TempDirectory data;
    WebRig rig(data.path(), OnDevice("phone-B"));
    ASSERT_TRUE(rig.SignIn());
    const std::string entity = rig.user().backendEntityID;
    const std::size_t from = rig.events.events.size();
    rig.web().RecoverAccount("ABCD-EFGH-JKMN-PQRS-TVWX-YZ01", false);
    EXPECT_EQ(Await(rig, "RecoverAccountComplete", from), "RecoverAccountComplete:false:That recovery code is not valid");
    // The refusal is the single event raised: no LoginStart follows, so the current session goes
    // on. Passing false for keepOld makes no difference when the code is wrong.
    EXPECT_EQ(rig.events.Since(from).size(), 1u);
    EXPECT_EQ(rig.user().backendEntityID, entity);
    EXPECT_EQ(rig.Balance("GM"), 500);
}

TEST(UserWebManagerAccount, ANewCodeReplacesTheOldOne)
{
    TempDirectory data;
    std::string first, second;
    {
        WebRig rig(data.path(), OnDevice("phone-A"));
        ASSERT_TRUE(rig.SignIn());
        first = ShowCode(rig);
        // The first RecoveryCodeComplete is already recorded by now. ShowCode counts the events
        // anew on each call, otherwise it would return before the second answer came.
        second = ShowCode(rig);
        EXPECT_NE(first, second);
    }
    WebRig other(data.path(), OnDevice("phone-B"));
    ASSERT_TRUE(other.SignIn());
    std::size_t from = other.events.events.size();
    other.web().RecoverAccount(first, true);
    EXPECT_EQ(Await(other, "RecoverAccountComplete", from), "RecoverAccountComplete:false:That recovery code is not valid");
    // The count must be taken again, or Await would find the refusal of the first code and return
    // it as the result of the second.
    from = other.events.events.size();
    other.web().RecoverAccount(second, true);
    EXPECT_EQ(Await(other, "RecoverAccountComplete", from), "RecoverAccountComplete:true");
}

TEST(UserWebManagerAccount, ADeletedAccountSignsThePlayerOutAndTheNextSignInStartsAfresh)
{
    TempDirectory data;
    WebRig rig(data.path(), OnDevice("phone-A"));
    ASSERT_TRUE(rig.SignIn());
    ASSERT_EQ(rig.Buy("GROMMEK", "GM", 300), "BuyItemComplete:true");
    const std::string entity = rig.user().backendEntityID;

    const std::size_t from = rig.events.events.size();
    rig.web().DeleteAccount();
    EXPECT_EQ(Await(rig, "DeleteAccountComplete", from), "DeleteAccountComplete:true");
    EXPECT_FALSE(rig.user().IsPlayerLogged());
    // The wallet and the items are emptied on the client by the deletion itself, without another
    // inventory request.
    EXPECT_TRUE(rig.user().playerWallet.empty());
    EXPECT_EQ(rig.Owned("GROMMEK"), 0);

    // Nothing more is asked with the old session, which is over: a call now is refused.
    const std::size_t sent = rig.transport().sent.size();
    rig.web().AddPlayerInventory("GROMMEK", "GM", 300);
    rig.Settle();
    // The index sent points to the first call made after the deletion. It is the refused purchase,
    // and the total shows that nothing followed it, unlike an expired session, which is renewed by
    // a sign-in and a repeat.
    EXPECT_EQ(rig.transport().operations().at(sent), "PurchaseItem");
    EXPECT_EQ(rig.transport().sent.size(), sent + 1) << "no renewal may bring the deleted account back";
    EXPECT_EQ(rig.events.events.back().rfind("BuyItemComplete:false", 0), 0u) << rig.events.events.back();

    ASSERT_TRUE(rig.SignIn());
    EXPECT_NE(rig.user().backendEntityID, entity);
    EXPECT_EQ(rig.Owned("GROMMEK"), 0);
    // 500 gems are a new player's balance; the deleted account had 200 left, so nothing was
    // carried over although the device id is the same.
    EXPECT_EQ(rig.Balance("GM"), 500);
}
