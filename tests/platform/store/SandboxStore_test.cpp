// The sandbox store as the game's store manager meets it, on a real engine stepped frame by frame.
#include "store/SandboxStore.h"

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "engine/core/Engine.h"
#include "tests/support/TempDirectory.h"
#include "store/AccountBinding.h"
#include "store/Base64.h"
#include "store/ScriptedPurchasePolicy.h"
#include "store/StorePurchasing.h"

using namespace store;

namespace {

// Drives a SandboxStore on a real engine, with a scripted policy in place of the buyer and the
// payment. Calls into the store post their answers, and the listener hears of them when a later
// frame is stepped, so tests look both before and after a step. A restart is played by making a
// new store on the same data directory, in some tests with a new engine as well, and what carries
// over is the journal of unfinished purchases. Receipts are JSON texts nested in JSON, and their
// signatures are checked over the inner text exactly as it was carried.
constexpr float kFrame = 1.0f / 60.0f;
const std::filesystem::path kContent = ZEPHON_CONTENT_DIR;

// Verifies an RSA PKCS#1 v1.5 SHA-256 signature with the sandbox's public key, as the backend does.
bool VerifiesWithPublicKey(const std::string& data, const std::string& signatureBase64)
{
    auto signature = Base64Decode(signatureBase64);
    // Text that is not Base64 counts as a signature that does not verify.
    if (!signature) return false;
    BIO* bio = BIO_new_file((kContent / "keys/sandbox-store-public.pem").c_str(), "rb");
    if (!bio) return false;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    // The key is a separate object once read, so the file can be closed before the result is
    // looked at.
    BIO_free(bio);
    if (!key) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Both results are compared with 1 because OpenSSL may report an error as a negative number,
    // which would read as true in a plain condition. Verification runs only if the set-up
    // succeeded.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
               reinterpret_cast<const unsigned char*>(data.data()), data.size())
            == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

// Records every call in the order it arrived, with the frame it arrived in.
class RecordingListener final : public IStoreListener {
public:
    struct Call {
        std::string what; // "initialized", "initFailed:<reason>", "process:<id>", "failed:<id>:<reason>"
        long frame = 0;
    };

    void OnInitializeFailed(InitializationFailureReason error) override { Record("initFailed:" + std::string(InitializationFailureReasonName(error))); }
    PurchaseProcessingResult ProcessPurchase(PurchaseEventArgs e) override
    {
        Record("process:" + (e.purchasedProduct ? e.purchasedProduct->definition.id : std::string("null")));
        // A copy is kept because the product belongs to the store, and a later purchase of it
        // brings another receipt and transaction.
        if (e.purchasedProduct) processed.push_back(*e.purchasedProduct);
        // Complete finishes the purchase at once. Pending leaves it open, to be confirmed later or
        // offered again at the next start.
        return answer;
    }
    void OnPurchaseFailed(Product* product, PurchaseFailureReason reason) override
    {
        Record("failed:" + (product ? product->definition.id : std::string("null")) + ":" + std::string(PurchaseFailureReasonName(reason)));
    }
    // Kept apart from calls: a deferral is news, not an outcome.
    void OnPurchaseDeferred(Product& product) override { deferred.push_back(product); }
    void OnInitialized(IStoreController& c, IExtensionProvider&) override
    {
        // Stays null when start-up fails, so tests use it to tell whether the store came up. It
        // points into the store, so it must not be used after that store has been replaced.
        controller = &c;
        Record("initialized");
    }

    // The labels without their frames, so that a whole history can be compared with one list.
    std::vector<std::string> whats() const
    {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.what);
        return out;
    }

    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    IStoreController* controller = nullptr;
    std::vector<Call> calls;
    std::vector<Product> processed; // copies taken when offered
    std::vector<Product> deferred;

private:
    // The frame is read when the callback runs, so it tells when the listener heard of something
    // and not when the test asked for it.
    void Record(std::string what) { calls.push_back({std::move(what), engine::Engine::Current().frameCount()}); }
};

ConfigurationBuilder Builder(AppStore store, std::vector<std::string> ids)
{
    auto builder = ConfigurationBuilder::Instance(StandardPurchasingModule::Instance(store));
    // Each product is a consumable, registered without a store-specific id, in which case the
    // store uses the product's own id.
    for (auto& id : ids) builder.AddProduct(std::move(id), ProductType::Consumable);
    return builder;
}

// Tests keep their state in the fixture's data directory, engine and store. Calling NewStore
// replaces the store and its policy and leaves the directory alone, which is what makes it a
// restart.
class SandboxStoreTest : public ::testing::Test {
protected:
    SandboxStoreTest()
    {
        engine::HostSettings host;
        host.contentRoot = kContent.string();
        engine_ = std::make_unique<engine::Engine>(host, engine::BuildProfile{});
        // The sink lets tests look for log lines. The destructor takes it out again while the
        // engine still exists.
        engine_->log().AddSink(log_);
    }
    ~SandboxStoreTest() override { engine_->log().RemoveSink(log_); }

    StoreSettings Settings() const
    {
        StoreSettings s = StoreSettings::FromHost(engine_->settings());
        // The directory lies in a temporary one that lasts for the whole test, so successive
        // stores, and the tests that read the journal themselves, see the same files.
        s.dataDirectory = data_.path() / "store";
        return s;
    }

    // A store as a fresh process would make it: same data directory, new everything else.
    SandboxStore& NewStore(StoreSettings settings)
    {
        auto policy = std::make_unique<ScriptedPurchasePolicy>();
        // Kept so that a test can script answers after the store has taken ownership. It refers to
        // the newest store's policy, and answers scripted for an earlier one are gone with it.
        policy_ = policy.get();
        // The new store is constructed before the assignment destroys the old one, so for a moment
        // both exist on the same directory.
        store_ = std::make_unique<SandboxStore>(std::move(settings), std::move(policy), engine_->mainThreadPoster());
        return *store_;
    }
    SandboxStore& NewStore() { return NewStore(Settings()); }

    void Steps(int n = 1)
    {
        for (int i = 0; i < n; ++i) engine_->Step(kFrame);
    }

    // Starts a store on the default products and steps until it has answered.
    IStoreController& Started(RecordingListener& listener, AppStore which = AppStore::GooglePlay)
    {
        // Uses the store already in store_, so NewStore must have been called first.
        store_->Initialize(listener, Builder(which, {"GEM_PACK_S", "COIN_PACK_S", "BUNDLE_STARTER"}));
        // One frame delivers the start-up answer and, after it, the purchases that an earlier
        // store left unfinished.
        Steps();
        EXPECT_NE(listener.controller, nullptr);
        return *listener.controller;
    }

    // Starts a fresh store and asks for productId, a payment the policy leaves awaiting approval.
    IStoreController& StartedWithPurchaseAwaitingApproval(RecordingListener& listener, const std::string& productId)
    {
        NewStore();
        IStoreController& controller = Started(listener);
        // Scripted before the purchase, because the store asks its policy during InitiatePurchase.
        policy_->ThenPurchase(PurchaseOutcome::Pending());
        // No frame is stepped after this, so the caller decides when the listener gets to hear of
        // the deferral.
        controller.InitiatePurchase(productId);
        return controller;
    }

    // The order of these members matters. They are destroyed from the last to the first: the store
    // before the engine whose poster it uses, the engine before the log sink, and the directory
    // after all of them.
    testsupport::TempDirectory data_;
    engine::MemoryLogSink log_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<SandboxStore> store_;
    ScriptedPurchasePolicy* policy_ = nullptr;
};

} // namespace

TEST_F(SandboxStoreTest, StartUpAnswersInALaterFrameNeverInsideTheCall)
{
    RecordingListener listener;
    NewStore().Initialize(listener, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
    // Start-up only posts its answer; the listener has heard nothing when the call returns.
    EXPECT_TRUE(listener.calls.empty());
    Steps();
    ASSERT_EQ(listener.whats(), std::vector<std::string>{"initialized"});
    // The answer came in the first frame this engine ran.
    EXPECT_EQ(listener.calls[0].frame, 1);
}

TEST_F(SandboxStoreTest, ProductsCarryTheConsolesMetadataAndUnknownOnesAreUnavailable)
{
    RecordingListener listener;
    NewStore().Initialize(listener, Builder(AppStore::GooglePlay, {"GEM_PACK_S", "NOT_IN_THE_CONSOLE"}));
    Steps();
    ASSERT_NE(listener.controller, nullptr);
    Product* gems = listener.controller->products().WithID("GEM_PACK_S");
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->availableToPurchase);
    EXPECT_EQ(gems->definition.storeSpecificId, "GEM_PACK_S");
    EXPECT_EQ(gems->metadata.isoCurrencyCode, "USD");
    EXPECT_EQ(gems->metadata.localizedPrice, *Decimal::Parse("1.99"));
    EXPECT_EQ(gems->metadata.localizedPrice.ToString(), "1.99");
    // The price is a decimal and not a binary fraction: 1.99 times 100 is exactly 199, so cutting
    // off the fraction loses nothing.
    EXPECT_EQ((gems->metadata.localizedPrice * 100).TruncateToInteger(), 199);
    EXPECT_EQ(gems->metadata.localizedPriceString, "$1.99");
    EXPECT_EQ(gems->metadata.localizedTitle, "Handful of Gems");
    EXPECT_FALSE(gems->hasReceipt);

    // A product the console does not know stays in the collection, marked as unavailable, so the
    // game can still look it up.
    Product* unknown = listener.controller->products().WithID("NOT_IN_THE_CONSOLE");
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->availableToPurchase);
    listener.controller->InitiatePurchase("NOT_IN_THE_CONSOLE");
    // This id was not even registered, yet the listener is given a product that carries it: the
    // label below would read "null" otherwise. The two refusals arrive in the order of the calls.
    listener.controller->InitiatePurchase("NEVER_REGISTERED");
    Steps();
    EXPECT_EQ(listener.whats(), (std::vector<std::string>{"initialized", "failed:NOT_IN_THE_CONSOLE:ProductUnavailable", "failed:NEVER_REGISTERED:ProductUnavailable"}));
}

TEST_F(SandboxStoreTest, ProductRegisteredUnderAStoreSpecificIdIsSoldUnderIt)
{
    RecordingListener listener;
    auto builder = ConfigurationBuilder::Instance(StandardPurchasingModule::Instance(AppStore::GooglePlay));
    // The first id is the game's own, the third argument the one the console knows. The game buys
    // under the first, and the receipt names the second.
    builder.AddProduct("gems_small", ProductType::Consumable, "GEM_PACK_S");
    NewStore().Initialize(listener, builder);
    Steps();
    ASSERT_NE(listener.controller, nullptr);
    Product* gems = listener.controller->products().WithID("gems_small");
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->availableToPurchase);
    listener.controller->InitiatePurchase("gems_small");
    Steps();
    ASSERT_EQ(listener.processed.size(), 1u);
    const auto receipt = nlohmann::json::parse(listener.processed[0].receipt);
    // Three layers deep: the receipt is JSON, its Payload is a string holding JSON, and the "json"
    // field in that is again a string holding the purchase data.
    const auto data = nlohmann::json::parse(nlohmann::json::parse(receipt["Payload"].get<std::string>())["json"].get<std::string>());
    EXPECT_EQ(data["productId"], "GEM_PACK_S");
}

TEST_F(SandboxStoreTest, StartUpFailsWithNoProductsAvailableWhenTheConsoleSellsNoneOfThem)
{
    // Two ways to have nothing to sell: ids the console does not know, and no ids at all.
    for (const std::vector<std::string>& ids : {std::vector<std::string>{"NOPE", "ALSO_NOPE"}, std::vector<std::string>{}}) {
        RecordingListener listener;
        NewStore().Initialize(listener, Builder(AppStore::GooglePlay, ids));
        Steps();
        EXPECT_EQ(listener.whats(), std::vector<std::string>{"initFailed:NoProductsAvailable"});
        EXPECT_EQ(listener.controller, nullptr);
    }
}

TEST_F(SandboxStoreTest, MalformedProductsFileFailsStartUpWithALogLine)
{
    const auto file = data_.path() / "bad_products.json";
    // The text is well-formed JSON, so it is the content that is refused and not the syntax.
    std::ofstream(file) << R"({"currency": "USD", "products": [{"id": "GEM_PACK_S", "price": 1.99}]})";
    StoreSettings settings = Settings();
    settings.productsFile = file;
    RecordingListener listener;
    NewStore(settings).Initialize(listener, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
    Steps();
    EXPECT_EQ(listener.whats(), std::vector<std::string>{"initFailed:NoProductsAvailable"});
    // The listener gets the same reason as for a list of unknown products, so the log is what
    // tells the two apart.
    EXPECT_TRUE(log_.Contains("the product list is unusable"));
    EXPECT_TRUE(log_.Contains("bad_products.json"));
}

TEST_F(SandboxStoreTest, StartUpFailuresAreReportedWithTheirReason)
{
    {
        RecordingListener listener;
        NewStore();
        // One scripted answer covers one start-up. The second Initialize below finds none left and
        // succeeds on the same store.
        policy_->ThenStartup(StartupOutcome::Fail(InitializationFailureReason::AppNotKnown));
        store_->Initialize(listener, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
        Steps();
        EXPECT_EQ(listener.whats(), std::vector<std::string>{"initFailed:AppNotKnown"});
        // The next start-up may succeed.
        store_->Initialize(listener, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
        Steps();
        EXPECT_EQ(listener.whats().back(), "initialized");
    }
    {
        StoreSettings settings = Settings();
        // Without a package name the store fails on its own account; nothing was scripted here.
        settings.packageName.clear();
        RecordingListener listener;
        NewStore(settings).Initialize(listener, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
        Steps();
        EXPECT_EQ(listener.whats(), std::vector<std::string>{"initFailed:AppNotKnown"});
    }
    {
        StoreSettings settings = Settings();
        // The key is needed for the store being started, here the App Store. The file does not
        // exist, so purchases could not be signed, and start-up fails before one can be made.
        settings.appStorePrivateKeyFile = data_.path() / "missing.pem";
        RecordingListener listener;
        NewStore(settings).Initialize(listener, Builder(AppStore::AppleAppStore, {"GEM_PACK_S"}));
        Steps();
        EXPECT_EQ(listener.whats(), std::vector<std::string>{"initFailed:PurchasingUnavailable"});
        EXPECT_TRUE(log_.Contains("missing.pem"));
    }
}

TEST_F(SandboxStoreTest, ApprovedGooglePlayPurchaseCarriesAReceiptSignedByTheStore)
{
    RecordingListener listener;
    NewStore();
    IStoreController& controller = Started(listener);
    controller.InitiatePurchase("GEM_PACK_S");
    EXPECT_EQ(listener.whats().back(), "initialized"); // not inside the call
    Steps();
    ASSERT_EQ(listener.whats().back(), "process:GEM_PACK_S");
    const Product product = listener.processed.at(0); // a copy: more purchases follow
    EXPECT_TRUE(product.hasReceipt);

    const auto receipt = nlohmann::json::parse(product.receipt);
    EXPECT_EQ(receipt["Store"], "GooglePlay");
    EXPECT_EQ(receipt["TransactionID"], product.transactionID);
    // Payload is a string and not a nested object, so it has to be parsed on its own.
    const auto payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
    const std::string json = payload["json"];
    const std::string signature = payload["signature"];
    EXPECT_TRUE(VerifiesWithPublicKey(json, signature));
    // A single added space is enough to break the signature, because it covers the exact text. A
    // receipt must be verified before it is parsed, never after being written out again from the
    // parsed form.
    EXPECT_FALSE(VerifiesWithPublicKey(json + " ", signature));

    const auto data = nlohmann::json::parse(json);
    EXPECT_EQ(data["orderId"], product.transactionID);
    EXPECT_TRUE(product.transactionID.starts_with("GPA.")) << product.transactionID;
    // Compares the length with a sample of the same shape: "GPA." and digit groups of 4, 4, 4 and
    // 5 with three hyphens, 24 characters in all.
    EXPECT_EQ(product.transactionID.size(), std::string("GPA.1234-5678-9012-34567").size());
    EXPECT_EQ(data["packageName"], "com.zephonarena.game");
    EXPECT_EQ(data["productId"], "GEM_PACK_S");
    EXPECT_TRUE(data["purchaseTime"].is_number_integer());
    // 0 is a paid purchase; the test of pending payments below sees 2 before the money has come
    // and 0 afterwards.
    EXPECT_EQ(data["purchaseState"], 0);
    EXPECT_FALSE(data["purchaseToken"].get<std::string>().empty());

    // Two purchases never share a transaction or a token.
    controller.InitiatePurchase("GEM_PACK_S");
    Steps();
    // The same product could be bought twice in a row because the listener completed the first
    // purchase.
    ASSERT_EQ(listener.processed.size(), 2u);
    EXPECT_NE(listener.processed[1].transactionID, product.transactionID);
}

TEST_F(SandboxStoreTest, ApprovedAppStorePurchaseCarriesABase64ReceiptSignedByTheStore)
{
    RecordingListener listener;
    NewStore();
    // Started gives back the controller, so the purchase is made on the store that has just
    // answered.
    Started(listener, AppStore::AppleAppStore).InitiatePurchase("COIN_PACK_S");
    Steps();
    ASSERT_EQ(listener.processed.size(), 1u);
    const Product& product = listener.processed[0];
    const auto receipt = nlohmann::json::parse(product.receipt);
    EXPECT_EQ(receipt["Store"], "AppleAppStore");
    EXPECT_EQ(receipt["TransactionID"], product.transactionID);
    // Here the payload is Base64 over a JSON document, whose "receipt" string is what was signed
    // and whose "signature" stands beside it.
    auto decoded = Base64Decode(receipt["Payload"].get<std::string>());
    ASSERT_TRUE(decoded);
    const auto document = nlohmann::json::parse(*decoded);
    const std::string purchase = document["receipt"];
    EXPECT_TRUE(VerifiesWithPublicKey(purchase, document["signature"]));
    const auto data = nlohmann::json::parse(purchase);
    EXPECT_EQ(data["transaction_id"], product.transactionID);
    EXPECT_EQ(data["product_id"], "COIN_PACK_S");
    EXPECT_EQ(data["bundle_id"], "com.zephonarena.game");
    EXPECT_TRUE(data["purchase_date_ms"].is_number_integer());
    EXPECT_EQ(data["quantity"], 1);
}

TEST_F(SandboxStoreTest, RefusedPurchasesReachTheListenerWithTheProductAndReason)
{
    struct Case {
        PurchaseOutcome outcome;
        const char* reason;
    };
    const Case cases[] = {
        {PurchaseOutcome::Cancel(), "UserCancelled"},
        {PurchaseOutcome::Decline(), "PaymentDeclined"},
        {PurchaseOutcome::Fail(PurchaseFailureReason::SignatureInvalid), "SignatureInvalid"},
        {PurchaseOutcome::Fail(*ParsePurchaseFailureReason("DuplicateTransaction")), "DuplicateTransaction"},
        {PurchaseOutcome::Fail(PurchaseFailureReason::Unknown), "Unknown"},
    };
    RecordingListener listener;
    NewStore();
    IStoreController& controller = Started(listener);
    for (const auto& c : cases) {
        // One outcome is queued for one purchase. A refused purchase leaves nothing open, so the
        // same product can be asked for again on the next turn.
        policy_->ThenPurchase(c.outcome);
        controller.InitiatePurchase("GEM_PACK_S");
        Steps();
        EXPECT_EQ(listener.whats().back(), std::string("failed:GEM_PACK_S:") + c.reason);
    }
    EXPECT_TRUE(listener.processed.empty());
}

TEST_F(SandboxStoreTest, PurchaseLeftPendingIsOfferedAgainAtTheNextStartUpUntilConfirmed)
{
    {
        RecordingListener listener;
        // The listener takes the purchase but does not finish it, like a game still waiting for
        // its backend to grant the goods.
        listener.answer = PurchaseProcessingResult::Pending;
        NewStore();
        Started(listener).InitiatePurchase("GEM_PACK_S");
        Steps();
        ASSERT_EQ(listener.processed.size(), 1u);
    }
    std::string transaction;
    {
        // A fresh process on the same data directory: offered again, right after start-up.
        auto engine = std::make_unique<engine::Engine>(engine_->settings(), engine::BuildProfile{});
        // The helpers all work through engine_, so swapping the new engine in makes them run on
        // it. The old one waits in the local and is put back at the end of the block.
        engine_.swap(engine);
        RecordingListener listener;
        listener.answer = PurchaseProcessingResult::Pending;
        NewStore();
        IStoreController& controller = Started(listener);
        // One frame brings both callbacks: start-up first, then the purchase left over, so the
        // controller is known by the time the product is offered.
        ASSERT_EQ(listener.whats(), (std::vector<std::string>{"initialized", "process:GEM_PACK_S"}));
        transaction = listener.processed[0].transactionID;
        const auto receipt = nlohmann::json::parse(listener.processed[0].receipt);
        // The receipt that is offered again belongs to the original transaction.
        EXPECT_EQ(receipt["TransactionID"], transaction);

        // Still unfinished: the same product cannot be bought again.
        controller.InitiatePurchase("GEM_PACK_S");
        controller.InitiatePurchase("COIN_PACK_S");
        Steps();
        // The product still open is refused while another can be bought in the same frame. Entries
        // 0 and 1 are the start-up and the repeated offer.
        EXPECT_EQ(listener.whats()[2], "failed:GEM_PACK_S:ExistingPurchasePending");
        EXPECT_EQ(listener.whats()[3], "process:COIN_PACK_S");

        controller.ConfirmPendingPurchase(*controller.products().WithID("GEM_PACK_S"));
        // This purchase was answered with Pending as well, so it needs its own confirmation or it
        // would come back at the next start.
        controller.ConfirmPendingPurchase(*controller.products().WithID("COIN_PACK_S"));
        engine_.swap(engine);
    }
    RecordingListener listener;
    NewStore();
    Started(listener);
    EXPECT_EQ(listener.whats(), std::vector<std::string>{"initialized"});
}

TEST_F(SandboxStoreTest, CompletedPurchaseIsNotOfferedAgain)
{
    {
        RecordingListener listener;
        NewStore();
        // This listener answers Complete, so no ConfirmPendingPurchase is needed for the purchase
        // to be forgotten.
        Started(listener).InitiatePurchase("GEM_PACK_S");
        Steps();
        ASSERT_EQ(listener.processed.size(), 1u);
    }
    RecordingListener listener;
    NewStore();
    Started(listener);
    EXPECT_EQ(listener.whats(), std::vector<std::string>{"initialized"});
}

TEST_F(SandboxStoreTest, TheGamesCallsToAStartedStoreFromAnotherThreadStopADebugBuild)
{
#ifdef NDEBUG
    // The thread check is compiled into debug builds, so a release build would not die and the
    // test would have nothing to see.
    GTEST_SKIP() << "release builds check no thread";
#endif
    // In this style gtest runs the test program anew for the death test instead of continuing from
    // a fork, which suits a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RecordingListener listener;
    NewStore();
    IStoreController& controller = Started(listener);
    // The statement runs and dies in a child process. The store in this process never saw the
    // call, which is why the ordinary purchase below goes through.
    EXPECT_DEATH(std::thread([&controller] { controller.InitiatePurchase("GEM_PACK_S"); }).join(),
                 "SandboxStore::Session::InitiatePurchase called from a thread that does not own it");
    controller.InitiatePurchase("GEM_PACK_S");
    Steps();
    EXPECT_EQ(listener.processed.size(), 1u);
}

TEST_F(SandboxStoreTest, PurchaseAwaitingApprovalReportsNothingUntilApprovedAndBlocksARepeat)
{
    RecordingListener listener;
    IStoreController& controller = StartedWithPurchaseAwaitingApproval(listener, "BUNDLE_STARTER");
    // Several frames pass in silence: a payment that waits is no outcome, and the listener keeps
    // deferrals out of this list.
    Steps(3);
    EXPECT_EQ(listener.whats(), std::vector<std::string>{"initialized"});

    controller.InitiatePurchase("BUNDLE_STARTER");
    Steps();
    EXPECT_EQ(listener.whats().back(), "failed:BUNDLE_STARTER:ExistingPurchasePending");

    // Index 0 is the first purchase the policy was asked about, the one still waiting.
    ASSERT_TRUE(policy_->AnswerAgain(0, PurchaseOutcome::Approve()));
    EXPECT_EQ(listener.whats().back(), "failed:BUNDLE_STARTER:ExistingPurchasePending"); // not inside the answer
    Steps();
    EXPECT_EQ(listener.whats().back(), "process:BUNDLE_STARTER");
    // A final answer is final.
    policy_->AnswerAgain(0, PurchaseOutcome::Approve());
    Steps();
    // A second approval of the same purchase does not deliver it again.
    EXPECT_EQ(listener.processed.size(), 1u);
}

namespace {

// The purchase data of a Google Play receipt.
nlohmann::json GooglePurchaseData(const Product& product)
{
    const auto receipt = nlohmann::json::parse(product.receipt);
    const auto payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
    // The signature is checked on the way, so a test that reads its data through this function has
    // verified the receipt too.
    EXPECT_TRUE(VerifiesWithPublicKey(payload["json"], payload["signature"]));
    return nlohmann::json::parse(payload["json"].get<std::string>());
}

} // namespace

TEST_F(SandboxStoreTest, APendingPaymentCarriesASignedPendingReceiptAndClearsUnderTheSameIds)
{
    RecordingListener listener;
    StartedWithPurchaseAwaitingApproval(listener, "COIN_PACK_S");
    Steps();
    ASSERT_EQ(listener.deferred.size(), 1u);
    // A deferred product already carries a signed receipt, before it has been paid for.
    const auto pending = GooglePurchaseData(listener.deferred[0]);
    EXPECT_EQ(pending["purchaseState"], 2);
    EXPECT_EQ(store_->PendingPayments(), std::vector<std::string>{"COIN_PACK_S"});

    // No product is named; the one payment still waiting is taken.
    ASSERT_TRUE(store_->ResolvePending(PurchaseOutcome::Approve()));
    Steps();
    ASSERT_EQ(listener.whats().back(), "process:COIN_PACK_S");
    const auto paid = GooglePurchaseData(listener.processed.at(0));
    EXPECT_EQ(paid["purchaseState"], 0);
    // Order id and token do not change when the payment clears, so the pending receipt and the
    // paid one can be recognised as the same purchase.
    EXPECT_EQ(paid["orderId"], pending["orderId"]);
    EXPECT_EQ(paid["purchaseToken"], pending["purchaseToken"]);
    EXPECT_TRUE(store_->PendingPayments().empty());
    // Nothing is waiting any more, so there is nothing to resolve and the answer is false.
    EXPECT_FALSE(store_->ResolvePending(PurchaseOutcome::Approve()));
}

TEST_F(SandboxStoreTest, ARefundAndTheVoidedListReachTheBackendSignedByTheStore)
{
    RecordingListener listener;
    NewStore();
    std::vector<std::pair<std::string, nlohmann::json>> sent;
    // Stands in for the backend: what the store wants to send is parsed and kept here, in order.
    store_->SetBackendMessenger([&](std::string operation, std::string request) { sent.emplace_back(operation, nlohmann::json::parse(request)); });
    IStoreController& controller = Started(listener);
    EXPECT_FALSE(store_->Refund()); // nothing paid yet
    controller.InitiatePurchase("GEM_PACK_S");
    Steps();
    const auto paid = GooglePurchaseData(listener.processed.at(0));

    ASSERT_TRUE(store_->Refund());
    // The order was refunded by the call before, so asking again changes nothing and returns
    // false.
    EXPECT_FALSE(store_->Refund(paid["orderId"]));
    store_->SendVoidedPurchases();
    // No frame was stepped since the refund, so both messages were handed over inside the calls.
    // The refused refunds sent none.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, "ProcessStoreNotification");
    EXPECT_EQ(sent[0].second["Store"], "google_play");
    // The signature covers the Notification string as sent, so it is checked before that string is
    // parsed.
    EXPECT_TRUE(VerifiesWithPublicKey(sent[0].second["Notification"], sent[0].second["Signature"]));
    const auto notice = nlohmann::json::parse(sent[0].second["Notification"].get<std::string>());
    EXPECT_EQ(notice["type"], "refunded");
    EXPECT_EQ(notice["transactionId"], paid["orderId"]);
    EXPECT_EQ(notice["purchaseToken"], paid["purchaseToken"]);
    EXPECT_EQ(notice["packageName"], "com.zephonarena.game");

    EXPECT_EQ(sent[1].first, "SweepVoidedPurchases");
    EXPECT_TRUE(VerifiesWithPublicKey(sent[1].second["VoidedPurchases"], sent[1].second["Signature"]));
    const auto voided = nlohmann::json::parse(sent[1].second["VoidedPurchases"].get<std::string>());
    // The list holds the one refunded purchase, so a backend that missed the notification could
    // still learn of it here.
    ASSERT_EQ(voided["voidedPurchases"].size(), 1u);
    EXPECT_EQ(voided["voidedPurchases"][0]["transactionId"], paid["orderId"]);
}

TEST_F(SandboxStoreTest, PurchaseAwaitingApprovalIsDroppedUnpaidByARestart)
{
    {
        RecordingListener listener;
        StartedWithPurchaseAwaitingApproval(listener, "BUNDLE_STARTER");
        // The deferral is delivered but never approved, so no money has changed hands when the
        // store is replaced.
        Steps();
    }
    RecordingListener listener;
    NewStore();
    IStoreController& controller = Started(listener);
    // Unlike a paid purchase that was left unfinished, this one is not offered again.
    EXPECT_EQ(listener.whats(), std::vector<std::string>{"initialized"});
    controller.InitiatePurchase("BUNDLE_STARTER");
    Steps();
    // The product is not blocked either: the new store's policy has nothing scripted and approves
    // the purchase.
    EXPECT_EQ(listener.whats().back(), "process:BUNDLE_STARTER");
}

TEST_F(SandboxStoreTest, AnswersPostedBeforeTheStoreEndedAreDropped)
{
    RecordingListener listener;
    NewStore();
    IStoreController& controller = Started(listener);
    controller.InitiatePurchase("GEM_PACK_S");
    store_->Initialize(listener, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
    // A purchase and a second start-up have both posted their answers by now, and no frame has
    // delivered them.
    store_.reset();
    // The posted work still comes up in these frames. It must neither reach the listener nor touch
    // the store that is gone.
    Steps(2);
    EXPECT_EQ(listener.whats(), std::vector<std::string>{"initialized"});
}

TEST_F(SandboxStoreTest, InstalledStoreIsWhatTheGameStarts)
{
    RecordingListener without;
    // With no store installed, the failure still comes in a later frame and not inside the call,
    // so a game can handle both cases alike.
    StorePurchasing::Initialize(*engine_, without, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
    EXPECT_TRUE(without.calls.empty());
    Steps();
    EXPECT_EQ(without.whats(), std::vector<std::string>{"initFailed:PurchasingUnavailable"});

    engine_->services().Install(SandboxStore::ForEngine(*engine_, std::make_unique<ScriptedPurchasePolicy>()));
    auto installed = StorePurchasing::installed(*engine_);
    ASSERT_NE(installed, nullptr);
    // A store made for an engine takes its settings from that engine's host, so its product list
    // lies under the content root.
    EXPECT_EQ(installed->settings().productsFile, kContent / "store/sandbox_products.json");
    StoreSettings settings = Settings();
    // This store uses the fixture's settings, which keep its data in the temporary directory.
    engine_->services().Install(std::make_unique<SandboxStore>(settings, std::make_unique<ScriptedPurchasePolicy>(), engine_->mainThreadPoster()));
    RecordingListener with;
    StorePurchasing::Initialize(*engine_, with, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
    Steps();
    EXPECT_EQ(with.whats(), std::vector<std::string>{"initialized"});
}

TEST_F(SandboxStoreTest, EachEngineStartsItsOwnStore)
{
    engine_->services().Install(std::make_unique<SandboxStore>(Settings(), std::make_unique<ScriptedPurchasePolicy>(), engine_->mainThreadPoster()));
    engine::Engine other({}, {});
    EXPECT_EQ(StorePurchasing::installed(other), nullptr);

    RecordingListener here;
    RecordingListener there;
    StorePurchasing::Initialize(*engine_, here, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
    StorePurchasing::Initialize(other, there, Builder(AppStore::GooglePlay, {"GEM_PACK_S"}));
    // Steps the second engine alone: the first engine's listener must hear nothing, though its
    // store has an answer waiting.
    other.Step(kFrame);
    EXPECT_TRUE(here.calls.empty());
    EXPECT_EQ(there.whats(), std::vector<std::string>{"initFailed:PurchasingUnavailable"});
    Steps();
    EXPECT_EQ(here.whats(), std::vector<std::string>{"initialized"});
}

namespace {

// A policy whose purchase answers the test gives itself, from whatever thread it likes.
class HeldPurchasePolicy final : public IPurchasePolicy {
public:
    // Start-up is answered at once, so tests need to concern themselves with purchases only.
    void DecideStartup(StartupAnswer answer) override { answer(StartupOutcome::Succeed()); }
    // The answer is kept instead of being called, so the purchase stays open until the test calls
    // it, on the thread it chooses.
    void DecidePurchase(const PurchaseRequest&, PurchaseAnswer answer) override { answers.push_back(std::move(answer)); }
    std::vector<PurchaseAnswer> answers;
};

std::vector<UnfinishedTransaction> OnDisk(const std::filesystem::path& directory)
{
    // Reads the journal anew from the directory, so it shows what has been written and not what a
    // running store holds in memory.
    TransactionJournal journal(directory);
    std::string error;
    EXPECT_TRUE(journal.Load(error)) << error;
    return journal.entries();
}

} // namespace

TEST_F(SandboxStoreTest, ApprovedPurchaseIsOnDiskTheMomentThePolicyApprovesIt)
{
    // Approved inside the purchase call: on disk before the call returns, long before the frame
    // that tells the app.
    {
        RecordingListener listener;
        NewStore();
        Started(listener).InitiatePurchase("GEM_PACK_S");
        // No frame has been stepped since the purchase, so the entry was written inside the call.
        const auto entries = OnDisk(Settings().dataDirectory);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].productId, "GEM_PACK_S");
        // The receipt is stored whole along with its transaction id, which is what allows it to be
        // offered again after a restart.
        EXPECT_EQ(nlohmann::json::parse(entries[0].receipt)["TransactionID"], entries[0].transactionId);
        // The process dies here, before the next frame.
        store_.reset();
    }
    {
        auto engine = std::make_unique<engine::Engine>(engine_->settings(), engine::BuildProfile{});
        engine_.swap(engine);
        RecordingListener listener;
        NewStore();
        Started(listener);
        // The listener that heard of the approval never got it delivered; the new store offers the
        // purchase from the journal.
        EXPECT_EQ(listener.whats(), (std::vector<std::string>{"initialized", "process:GEM_PACK_S"}));
        engine_.swap(engine);
    }
    // Approved on another thread: on disk when the answer returns, before any frame runs.
    auto policy = std::make_unique<HeldPurchasePolicy>();
    // The store takes ownership of the policy on the next line, and this reference stays good
    // while that store lives.
    HeldPurchasePolicy& held = *policy;
    store_ = std::make_unique<SandboxStore>(Settings(), std::move(policy), engine_->mainThreadPoster());
    RecordingListener listener;
    Started(listener).InitiatePurchase("COIN_PACK_S");
    Steps();
    ASSERT_EQ(held.answers.size(), 1u);
    // The purchase was asked for but not answered. An entry here would later be offered as paid.
    EXPECT_TRUE(OnDisk(Settings().dataDirectory).empty());
    // Joined at once, so the answer has returned before the disk is read and the check does not
    // depend on timing.
    std::thread([&] { held.answers[0](PurchaseOutcome::Approve()); }).join();
    const auto entries = OnDisk(Settings().dataDirectory);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].productId, "COIN_PACK_S");
    // The approval is already on disk, yet the listener is told on the main thread, in the next
    // frame.
    EXPECT_EQ(listener.whats(), std::vector<std::string>{"initialized"});
    Steps();
    EXPECT_EQ(listener.whats().back(), "process:COIN_PACK_S");
    EXPECT_TRUE(OnDisk(Settings().dataDirectory).empty()); // completed: finished at once
}

TEST_F(SandboxStoreTest, PurchaseBoundToAnAccountCarriesItsHashSignedIntoTheReceiptAcrossARestart)
{
    const std::string hash = ObfuscatedAccountId("4A1F0E22C3");
    {
        RecordingListener listener;
        listener.answer = PurchaseProcessingResult::Pending;
        NewStore();
        IStoreController& controller = Started(listener);
        // The hash goes in with the purchase, because it has to be part of the text the store
        // signs.
        controller.InitiatePurchase("GEM_PACK_S", hash);
        controller.InitiatePurchase("COIN_PACK_S"); // unbound
        controller.InitiatePurchase("BUNDLE_STARTER", "4A1F0E22C3"); // the id itself, not its hash
        Steps();
        // The bare account id is refused with Unknown, so it does not end up in a receipt. The
        // other two purchases are not affected.
        EXPECT_EQ(listener.whats(), (std::vector<std::string>{"initialized", "process:GEM_PACK_S", "process:COIN_PACK_S", "failed:BUNDLE_STARTER:Unknown"}));
        ASSERT_EQ(listener.processed.size(), 2u);
        const auto unbound = nlohmann::json::parse(nlohmann::json::parse(nlohmann::json::parse(listener.processed[1].receipt)["Payload"].get<std::string>())["json"].get<std::string>());
        EXPECT_FALSE(unbound.contains("obfuscatedAccountId"));
    }
    // Offered again after a restart, the receipt still names its buyer under the store's signature.
    auto engine = std::make_unique<engine::Engine>(engine_->settings(), engine::BuildProfile{});
    engine_.swap(engine);
    RecordingListener listener;
    NewStore();
    Started(listener);
    // Both purchases were left pending and both come back in their first order, so entry 0 is the
    // one bound to the account.
    ASSERT_EQ(listener.processed.size(), 2u);
    const auto receipt = nlohmann::json::parse(listener.processed[0].receipt);
    const auto payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
    EXPECT_TRUE(VerifiesWithPublicKey(payload["json"], payload["signature"]));
    EXPECT_EQ(nlohmann::json::parse(payload["json"].get<std::string>())["obfuscatedAccountId"], hash);

    // The App Store carries it as a UUID token.
    RecordingListener apple;
    NewStore();
    // The product can be bought again because the listener above completed the purchase that was
    // offered to it.
    Started(apple, AppStore::AppleAppStore).InitiatePurchase("GEM_PACK_S", hash);
    Steps();
    ASSERT_EQ(apple.processed.size(), 1u);
    const auto decoded = Base64Decode(nlohmann::json::parse(apple.processed[0].receipt)["Payload"].get<std::string>());
    ASSERT_TRUE(decoded);
    const auto document = nlohmann::json::parse(*decoded);
    EXPECT_TRUE(VerifiesWithPublicKey(document["receipt"], document["signature"]));
    const auto data = nlohmann::json::parse(document["receipt"].get<std::string>());
    // The token follows from the hash alone, so a party that knows the hash can work it out and
    // compare.
    EXPECT_EQ(data["app_account_token"], *AppAccountToken(hash));
    // A UUID in text form has 32 hex digits and 4 hyphens, 36 characters together.
    EXPECT_EQ(data["app_account_token"].get<std::string>().size(), 36u);
}
