// The sandbox store's start-up, purchases and unfinished transactions.
#include "store/SandboxStore.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/OwningThread.h"
#include "store/AccountBinding.h"
#include "store/ReceiptSigner.h"
#include "store/SandboxProductList.h"
#include "store/StoreReceipt.h"

namespace store {
namespace {

// Runs a sandbox store: it starts sessions for listeners, puts purchases to a policy, signs
// receipts and tells a backend about refunds and cancellations. Each Initialize makes a Session,
// which loads products and key once the policy agrees, then offers unfinished transactions again.
// A purchase goes from InitiatePurchase to the policy; Decide signs and journals the answer on
// whichever thread it arrives, and OnPurchaseAnswer tells the listener on the main thread. The
// journal keeps a paid purchase until the listener completes or confirms it, or it is refunded.
// Callbacks posted to the main thread hold a weak reference to the store and do nothing once it is
// gone.
void StoreLog(engine::LogLevel level, const std::string& text)
{
    if (engine::Engine::HasCurrent()) engine::Engine::Current().log().Write(level, "Sandbox store: " + text);
}

std::int64_t SystemNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The names the game's backend knows the stores by.
std::string_view BackendStoreName(AppStore store) { return store == AppStore::GooglePlay ? "google_play" : "app_store"; }

using Json = nlohmann::ordered_json;

} // namespace

// One start of the store for one listener: its products, and its controller once started.
class SandboxStore::Session final : public IStoreController, public IExtensionProvider {
public:
    // Every product starts without metadata and unavailable; FinishStartup fills in those the
    // store sells.
    Session(SandboxStore& store, IStoreListener& listener, const ConfigurationBuilder& builder)
        : store_(store)
        , listener_(listener)
        , appStore_(builder.appStore())
    {
        for (const auto& definition : builder.products()) products_.Add(Product{definition, {}, false, {}, {}, false});
    }

    ProductCollection& products() override { return products_; }
    void InitiatePurchase(std::string_view productId, std::string_view obfuscatedAccountId) override;
    void ConfirmPendingPurchase(Product& product) override;

    void Start();
    // The payments of this start still pending, oldest first.
    std::vector<std::string> PendingPayments() const;
    // Answers the oldest pending payment as its policy would; false when none is pending.
    bool ResolveOldestPending(PurchaseOutcome outcome);
    // Cancels the payments pending since before this store time.
    void CancelPendingSince(std::int64_t before);

private:
    // One purchase asked of the policy. Its answers may come from any thread; the first final
    // one wins, and an approval is signed and journalled there and then, before anything else.
    struct Purchase {
        Product* product = nullptr; // read on the main thread only, while the store lives
        // A copy, so that Decide can journal the purchase on another thread without touching
        // product.
        std::string productId;
        // Once the policy has been asked, guarded by mutex: Decide stores the ids of a pending
        // receipt here.
        ReceiptFacts facts;
        std::mutex mutex;
        bool answered = false; // a final answer has come (guarded by mutex)
    };
    // What the main thread hears of a final answer: the outcome and, when approved, the receipt.
    struct Answer {
        PurchaseOutcome outcome;
        // Also set by the first Pending answer on Google Play. Empty after an approval means that
        // signing failed.
        std::optional<StoreReceipt> issued;
        std::string journalError;
    };

    // Runs callback on the main thread in a later frame, if this store still exists then.
    void Later(std::function<void(Session&)> callback);
    void FinishStartup(StartupOutcome outcome);
    void FailStartup(InitializationFailureReason reason, const std::string& why);
    void FailLater(Product& product, PurchaseFailureReason reason);
    // Static, with everything it needs passed in, so it can run on the policy's thread even after
    // the session is gone.
    static std::optional<Answer> Decide(Purchase& purchase, PurchaseOutcome outcome, const ReceiptSigner& signer,
        TransactionJournal& journal, std::int64_t nowMs);
    void OnPurchaseAnswer(const std::shared_ptr<Purchase>& purchase, const Answer& answer);
    void Deliver(Product& product, const Answer& answer);
    void OfferUnfinished();
    Product& Stray(std::string_view productId);

    SandboxStore& store_;
    IStoreListener& listener_;
    AppStore appStore_;
    ProductCollection products_;
    ProductCollection strays_; // ids asked for that were never registered
    std::shared_ptr<const ReceiptSigner> signer_; // shared with answers arriving on other threads
    bool startupAnswered_ = false;
    bool ready_ = false;
    // Each purchase's way to its policy's answer, until the final one came (main thread only).
    std::map<const Purchase*, IPurchasePolicy::PurchaseAnswer> answers_;
    struct PendingPayment {
        std::shared_ptr<Purchase> purchase;
        std::int64_t sinceMs = 0; // store time
    };
    std::vector<PendingPayment> pending_;
    // The game's thread, which made the session: its calls and the answers' deliveries.
    engine::OwningThread owner_;
};

void SandboxStore::Session::Later(std::function<void(Session&)> callback)
{
    // The weak pointer is tested before this is used, since the session dies with its store.
    std::weak_ptr<const bool> alive = store_.alive_;
    store_.Post([alive, this, callback = std::move(callback)] {
        if (alive.lock()) callback(*this);
    });
}

void SandboxStore::Session::Start()
{
    owner_.Check("SandboxStore::Session::Start");
    std::weak_ptr<const bool> alive = store_.alive_;
    engine::MainThreadPoster poster = store_.mainThread_;
    store_.policy_->DecideStartup([alive, poster, this](StartupOutcome outcome) {
        poster.Post([alive, this, outcome] {
            if (alive.lock()) FinishStartup(outcome);
        });
    });
}

void SandboxStore::Session::FailStartup(InitializationFailureReason reason, const std::string& why)
{
    StoreLog(engine::LogLevel::Error, "start-up failed with " + std::string(InitializationFailureReasonName(reason)) + ": " + why);
    listener_.OnInitializeFailed(reason);
}

// Checks in turn the policy's answer, the package name, the product list, the signing key and that
// something is for sale. The first failure ends the start with one OnInitializeFailed.
void SandboxStore::Session::FinishStartup(StartupOutcome outcome)
{
    // Only the policy's first answer counts, so the listener hears one result per start.
    if (startupAnswered_) return;
    startupAnswered_ = true;
    const StoreSettings& settings = store_.settings_;
    if (!outcome.succeed) return FailStartup(outcome.reason, "the store's policy refused to start");
    if (settings.packageName.empty()) return FailStartup(InitializationFailureReason::AppNotKnown, "no package name is set (" + std::string(StoreSettings::kPackageName) + ")");

    std::string error;
    auto list = SandboxProductList::Load(settings.productsFile, error);
    if (!list) return FailStartup(InitializationFailureReason::NoProductsAvailable, "the product list is unusable: " + error);

    const auto& keyFile = appStore_ == AppStore::GooglePlay ? settings.googlePlayPrivateKeyFile : settings.appStorePrivateKeyFile;
    std::shared_ptr<const ReceiptSigner> signer = ReceiptSigner::Load(keyFile, error);
    signer_ = signer;
    if (!signer_) return FailStartup(InitializationFailureReason::PurchasingUnavailable, error);

    int available = 0;
    for (Product* product : products_.all()) {
        // Matched on the store's id, not the app's. A registered product missing from the list
        // stays unavailable but does not stop the start.
        const SandboxProduct* sold = list->Find(product->definition.storeSpecificId);
        if (!sold) continue;
        product->metadata = {FormatLocalizedPrice(list->currency, sold->price), sold->title, sold->description, list->currency, sold->price};
        product->availableToPurchase = true;
        ++available;
    }
    if (available == 0) {
        return FailStartup(InitializationFailureReason::NoProductsAvailable,
            "none of the " + std::to_string(products_.all().size()) + " registered products is in " + settings.productsFile.string());
    }

    store_.journal(); // read now, so a damaged file is reported at start-up
    // Set before OnInitialized, so the listener may buy from inside that callback.
    ready_ = true;
    StoreLog(engine::LogLevel::Info, "started " + std::string(AppStoreName(appStore_)) + " with " + std::to_string(available) + " products");
    listener_.OnInitialized(*this, *this);
    OfferUnfinished();
}

// Gives the listener another chance at purchases that were paid but never finished, for instance
// because the app stopped before confirming them.
void SandboxStore::Session::OfferUnfinished()
{
    TransactionJournal& journal = store_.journal();
    const std::vector<UnfinishedTransaction> snapshot = journal.entries(); // the listener may confirm while we offer
    for (const auto& entry : snapshot) {
        // Entries of the other store, and of products not registered this time, stay in the
        // journal for a later start.
        if (entry.appStore != appStore_) continue;
        Product* product = products_.WithID(entry.productId);
        if (!product) continue;
        // An earlier callback in this loop may have finished this entry since the snapshot was
        // taken.
        if (!journal.HasTransaction(entry.transactionId)) continue;
        // Filled in before the callback: the listener reads the receipt, and
        // ConfirmPendingPurchase looks for this transactionID.
        product->receipt = entry.receipt;
        product->transactionID = entry.transactionId;
        product->hasReceipt = true;
        StoreLog(engine::LogLevel::Info, "offering unfinished transaction " + entry.transactionId + " again");
        // Any other result leaves the entry in the journal until ConfirmPendingPurchase is called
        // or the next start offers it again.
        if (listener_.ProcessPurchase(PurchaseEventArgs{product}) == PurchaseProcessingResult::Complete) {
            std::string error;
            if (!journal.Remove(entry.transactionId, error) && !error.empty()) StoreLog(engine::LogLevel::Error, error);
        }
    }
}

// A failure report needs a Product to point at, even for an unknown id. Keeping these apart leaves
// products() with registered ones only, and repeated requests reuse the same object.
Product& SandboxStore::Session::Stray(std::string_view productId)
{
    if (Product* known = strays_.WithID(productId)) return *known;
    const std::string id(productId);
    return strays_.Add(Product{{id, id, ProductType::Consumable}, {}, false, {}, {}, false});
}

// Reports through Later, so the listener is not called from inside its own InitiatePurchase. The
// pointer stays good because both collections keep their products for the life of the session.
void SandboxStore::Session::FailLater(Product& product, PurchaseFailureReason reason)
{
    StoreLog(engine::LogLevel::Warning, "purchase of " + product.definition.id + " failed: " + std::string(PurchaseFailureReasonName(reason)));
    Product* p = &product;
    Later([p, reason](Session& self) { self.listener_.OnPurchaseFailed(p, reason); });
}

void SandboxStore::Session::InitiatePurchase(std::string_view productId, std::string_view obfuscatedAccountId)
{
    owner_.Check("SandboxStore::Session::InitiatePurchase");
    Product* product = products_.WithID(productId);
    if (!ready_) return FailLater(product ? *product : Stray(productId), PurchaseFailureReason::PurchasingUnavailable);
    if (!product || !product->availableToPurchase) return FailLater(product ? *product : Stray(productId), PurchaseFailureReason::ProductUnavailable);
    if (store_.Busy(appStore_, product->definition.id)) return FailLater(*product, PurchaseFailureReason::ExistingPurchasePending);
    if (!obfuscatedAccountId.empty() && !IsObfuscatedAccountId(obfuscatedAccountId)) {
        StoreLog(engine::LogLevel::Error, "the account id of a purchase must be its SHA-256 in lowercase hex, not the id itself");
        return FailLater(*product, PurchaseFailureReason::Unknown);
    }

    store_.inFlight_.insert({appStore_, product->definition.id});
    auto purchase = std::make_shared<Purchase>();
    purchase->product = product;
    purchase->productId = product->definition.id;
    purchase->facts = ReceiptFacts{appStore_, store_.settings_.packageName, product->definition.storeSpecificId, 0, std::string(obfuscatedAccountId)};
    PurchaseRequest request{appStore_, product->definition.id, product->definition.storeSpecificId, product->metadata.localizedTitle,
        product->metadata.localizedPriceString, product->metadata.localizedDescription};
    std::weak_ptr<const bool> alive = store_.alive_;
    engine::MainThreadPoster poster = store_.mainThread_;
    std::shared_ptr<TransactionJournal> journal = store_.journal_;
    std::shared_ptr<const ReceiptSigner> signer = signer_;
    std::shared_ptr<std::atomic<std::int64_t>> clockOffset = store_.clockOffsetMs_;
    IPurchasePolicy::PurchaseAnswer onAnswer = [alive, poster, journal, signer, clockOffset, this, purchase](PurchaseOutcome outcome) {
        std::optional<Answer> answer = Decide(*purchase, outcome, *signer, *journal, SystemNowMs() + clockOffset->load());
        if (!answer) return;
        poster.Post([alive, this, purchase, answer = std::move(*answer)] {
            if (alive.lock()) OnPurchaseAnswer(purchase, answer);
        });
    };
    answers_[purchase.get()] = onAnswer;
    store_.policy_->DecidePurchase(request, std::move(onAnswer));
}

// Returns nullopt when a final answer has already come. Pending is not final and may be followed
// by others; approve, cancel, decline and fail all close the purchase.
std::optional<SandboxStore::Session::Answer> SandboxStore::Session::Decide(Purchase& purchase, PurchaseOutcome outcome,
    const ReceiptSigner& signer, TransactionJournal& journal, std::int64_t nowMs)
{
    // Held through signing and journalling, so two threads approving at once cannot record the
    // purchase twice.
    std::lock_guard lock(purchase.mutex);
    if (purchase.answered) return std::nullopt;
    Answer answer{outcome, std::nullopt, {}};
    if (outcome.kind == PurchaseOutcome::Kind::Pending) {
        // Google Play hands the app a receipt of the pending payment, so its backend can record
        // it; the paid one later keeps its order id and token. The App Store has none to give.
        if (purchase.facts.appStore == AppStore::GooglePlay && purchase.facts.transactionId.empty()) {
            ReceiptFacts facts = purchase.facts;
            facts.purchaseTimeMs = nowMs;
            facts.pending = true;
            answer.issued = IssueStoreReceipt(facts, signer);
            if (answer.issued) {
                // The later approval reuses these ids, and a repeated Pending finds them set and
                // issues no second receipt.
                purchase.facts.transactionId = answer.issued->transactionId;
                purchase.facts.purchaseToken = answer.issued->purchaseToken;
            }
        }
        return answer;
    }
    // Set before signing, so an approval whose receipt cannot be signed is still final.
    purchase.answered = true;
    if (outcome.kind != PurchaseOutcome::Kind::Approve) return answer;

    // Paid from this moment: recorded before the app, or a crash, can get in between, so the
    // purchase comes back at the next start whatever happens to this process.
    ReceiptFacts facts = purchase.facts;
    // The time of the approval, not of an earlier Pending; the copied facts still carry the ids
    // issued then.
    facts.purchaseTimeMs = nowMs;
    answer.issued = IssueStoreReceipt(facts, signer);
    if (answer.issued) {
        // A failed write does not stop the purchase: the entry stays in memory, and Deliver logs
        // the error on the main thread.
        journal.Add({facts.appStore, purchase.productId, answer.issued->transactionId, answer.issued->receipt, nowMs},
            answer.journalError);
    }
    return answer;
}

void SandboxStore::Session::OnPurchaseAnswer(const std::shared_ptr<Purchase>& purchase, const Answer& answer)
{
    owner_.Check("SandboxStore::Session::OnPurchaseAnswer");
    Product& product = *purchase->product;
    const PurchaseOutcome& outcome = answer.outcome;
    if (outcome.kind == PurchaseOutcome::Kind::Pending) {
        if (answer.issued) {
            product.receipt = answer.issued->receipt;
            product.transactionID = answer.issued->transactionId;
            product.hasReceipt = true;
        }
        const bool known = std::any_of(pending_.begin(), pending_.end(), [&](const PendingPayment& p) { return p.purchase == purchase; });
        if (!known) pending_.push_back({purchase, store_.NowMs()});
        StoreLog(engine::LogLevel::Info, "purchase of " + product.definition.id + " is waiting for approval");
        listener_.OnPurchaseDeferred(product);
        return;
    }
    const auto before = pending_.size();
    std::erase_if(pending_, [&](const PendingPayment& p) { return p.purchase == purchase; });
    const bool wasPending = pending_.size() != before;
    answers_.erase(purchase.get());
    store_.inFlight_.erase({appStore_, product.definition.id});
    if (outcome.kind == PurchaseOutcome::Kind::Approve) return Deliver(product, answer);
    // A pending payment the backend recorded is closed there too.
    std::string transactionId, token;
    {
        std::lock_guard lock(purchase->mutex);
        transactionId = purchase->facts.transactionId;
        token = purchase->facts.purchaseToken;
    }
    if (wasPending && !transactionId.empty()) store_.Notify(appStore_, "cancelled", transactionId, token);
    switch (outcome.kind) {
    case PurchaseOutcome::Kind::Cancel: return listener_.OnPurchaseFailed(&product, PurchaseFailureReason::UserCancelled);
    case PurchaseOutcome::Kind::Decline: return listener_.OnPurchaseFailed(&product, PurchaseFailureReason::PaymentDeclined);
    case PurchaseOutcome::Kind::Approve:
    case PurchaseOutcome::Kind::Fail:
    case PurchaseOutcome::Kind::Pending: break;
    }
    listener_.OnPurchaseFailed(&product, outcome.reason);
}

std::vector<std::string> SandboxStore::Session::PendingPayments() const
{
    std::vector<std::string> ids;
    for (const auto& p : pending_) ids.push_back(p.purchase->productId);
    return ids;
}

bool SandboxStore::Session::ResolveOldestPending(PurchaseOutcome outcome)
{
    owner_.Check("SandboxStore::Session::ResolveOldestPending");
    if (pending_.empty()) return false;
    const auto it = answers_.find(pending_.front().purchase.get());
    if (it == answers_.end()) return false;
    const IPurchasePolicy::PurchaseAnswer answer = it->second;
    answer(outcome);
    return true;
}

void SandboxStore::Session::CancelPendingSince(std::int64_t before)
{
    // Gathered first, so that no answer runs while pending_ is being walked.
    std::vector<IPurchasePolicy::PurchaseAnswer> due;
    for (const auto& p : pending_)
        if (p.sinceMs <= before)
            if (const auto it = answers_.find(p.purchase.get()); it != answers_.end()) due.push_back(it->second);
    for (const auto& answer : due) answer(PurchaseOutcome::Cancel());
}

void SandboxStore::Session::Deliver(Product& product, const Answer& answer)
{
    // Nothing was journalled in this case, so the purchase simply fails and is not offered again.
    if (!answer.issued) {
        StoreLog(engine::LogLevel::Error, "could not sign a receipt for " + product.definition.id);
        return listener_.OnPurchaseFailed(&product, PurchaseFailureReason::Unknown);
    }
    const StoreReceipt& issued = *answer.issued;
    if (!answer.journalError.empty())
        StoreLog(engine::LogLevel::Error, "the unfinished transaction " + issued.transactionId + " is kept in memory only: " + answer.journalError);
    product.receipt = issued.receipt;
    product.transactionID = issued.transactionId;
    product.hasReceipt = true;
    // Recorded before the listener is called, so a purchase it completes at once can still be
    // refunded later.
    store_.Remember({appStore_, product.definition.id, issued.transactionId, issued.purchaseToken, false});
    if (listener_.ProcessPurchase(PurchaseEventArgs{&product}) == PurchaseProcessingResult::Complete) {
        std::string error;
        if (!store_.journal().Remove(issued.transactionId, error) && !error.empty()) StoreLog(engine::LogLevel::Error, error);
    }
}

void SandboxStore::Session::ConfirmPendingPurchase(Product& product)
{
    owner_.Check("SandboxStore::Session::ConfirmPendingPurchase");
    TransactionJournal& journal = store_.journal();
    const auto entries = journal.entries();
    const bool unfinished = std::any_of(entries.begin(), entries.end(), [&](const UnfinishedTransaction& t) {
        return t.appStore == appStore_ && t.productId == product.definition.id && t.transactionId == product.transactionID;
    });
    if (!unfinished) {
        StoreLog(engine::LogLevel::Warning, "ConfirmPendingPurchase: " + product.definition.id + " has no unfinished transaction");
        return;
    }
    std::string error;
    if (!journal.Remove(product.transactionID, error) && !error.empty()) StoreLog(engine::LogLevel::Error, error);
}

SandboxStore::SandboxStore(StoreSettings settings, std::unique_ptr<IPurchasePolicy> policy, engine::MainThreadPoster mainThread)
    : settings_(std::move(settings))
    , policy_(std::move(policy))
    , mainThread_(std::move(mainThread))
    , journal_(std::make_shared<TransactionJournal>(settings_.dataDirectory))
{
}

std::unique_ptr<SandboxStore> SandboxStore::ForEngine(engine::Engine& engine, std::unique_ptr<IPurchasePolicy> policy)
{
    return std::make_unique<SandboxStore>(StoreSettings::FromHost(engine.settings()), std::move(policy), engine.mainThreadPoster());
}

// Defined here, where Session is a complete type and can be destroyed.
SandboxStore::~SandboxStore() = default;

// Each call adds a session and keeps the older ones, since posted callbacks and product pointers
// may still refer to them. Pending payments are managed for the newest only.
void SandboxStore::Initialize(IStoreListener& listener, const ConfigurationBuilder& builder)
{
    sessions_.push_back(std::make_unique<Session>(*this, listener, builder));
    sessions_.back()->Start();
}

std::int64_t SandboxStore::NowMs() const { return SystemNowMs() + clockOffsetMs_->load(); }

// Moves the store's time and applies the acknowledgement limit at once. With the time now at 1000
// and a limit of 300, the deadline is 700: a purchase paid at 700 is refunded, one paid at 701 is
// kept.
void SandboxStore::AdvanceClock(std::chrono::milliseconds by)
{
    clockOffsetMs_->fetch_add(by.count());
    const std::int64_t deadline = NowMs() - std::chrono::duration_cast<std::chrono::milliseconds>(kAcknowledgeDeadline).count();
    if (!sessions_.empty()) sessions_.back()->CancelPendingSince(deadline);
    // Journals from before purchases kept their time say 0: those wait until they are finished.
    for (const auto& entry : journal().entries()) {
        if (entry.paidAtMs <= 0 || entry.paidAtMs > deadline) continue;
        StoreLog(engine::LogLevel::Warning, "transaction " + entry.transactionId + " was not acknowledged in time and is refunded");
        Refund(entry.transactionId);
    }
}

std::vector<std::string> SandboxStore::PendingPayments() const
{
    return sessions_.empty() ? std::vector<std::string>{} : sessions_.back()->PendingPayments();
}

bool SandboxStore::ResolvePending(PurchaseOutcome outcome)
{
    return !sessions_.empty() && sessions_.back()->ResolveOldestPending(outcome);
}

// The first record of a transaction wins. That preserves its token and refunded flag when Refund
// adds the same one again from the journal without a token.
void SandboxStore::Remember(PaidPurchase purchase)
{
    const bool known = std::any_of(paid_.begin(), paid_.end(), [&](const PaidPurchase& p) {
        return p.appStore == purchase.appStore && p.transactionId == purchase.transactionId;
    });
    if (!known) paid_.push_back(std::move(purchase));
}

// Refunds the named transaction or, with an empty id, the newest one not yet refunded. False when
// there is none or it was refunded before, so each purchase is refunded and notified once.
bool SandboxStore::Refund(const std::string& transactionId)
{
    if (!transactionId.empty()) {
        // Paid before this process started: the journal still holds it.
        for (const auto& entry : journal().entries())
            if (entry.transactionId == transactionId) Remember({entry.appStore, entry.productId, entry.transactionId, {}, false});
    }
    PaidPurchase* target = nullptr;
    // Runs from newest to oldest: with A then B paid and B refunded, an empty id picks A.
    for (auto it = paid_.rbegin(); it != paid_.rend() && !target; ++it)
        if (transactionId.empty() ? !it->refunded : it->transactionId == transactionId) target = &*it;
    if (!target || target->refunded) return false;
    target->refunded = true;
    std::string error;
    // Taken out of the journal so a refunded purchase is not offered at the next start. One
    // already finished has no entry, which leaves error empty.
    if (!journal().Remove(target->transactionId, error) && !error.empty()) StoreLog(engine::LogLevel::Error, error);
    StoreLog(engine::LogLevel::Info, "refunded transaction " + target->transactionId + " (" + target->productId + ")");
    Notify(target->appStore, "refunded", target->transactionId, target->purchaseToken);
    return true;
}

// Sends one signed list per store, with every refund this process remembers. Nothing is cleared
// afterwards, so a repeated call sends the same purchases again.
void SandboxStore::SendVoidedPurchases()
{
    for (const AppStore store : {AppStore::GooglePlay, AppStore::AppleAppStore}) {
        Json list = Json::array();
        for (const auto& p : paid_) {
            if (p.appStore != store || !p.refunded) continue;
            Json entry{{"transactionId", p.transactionId}};
            // Left out when there is none, as for App Store purchases and those recovered from the
            // journal.
            if (!p.purchaseToken.empty()) entry["purchaseToken"] = p.purchaseToken;
            list.push_back(std::move(entry));
        }
        if (list.empty()) continue;
        const Json document{{"packageName", settings_.packageName}, {"voidedPurchases", std::move(list)}};
        SendSigned(store, "SweepVoidedPurchases", "VoidedPurchases", document.dump());
    }
}

// Sends one signed notice; refunding transaction T1 gives the id "refunded:T1".
void SandboxStore::Notify(AppStore store, std::string_view type, const std::string& transactionId, const std::string& token)
{
    // One notice per change of a purchase, so its id is made of both: a repeat is recognised.
    Json notice{{"notificationId", std::string(type) + ":" + transactionId},
                {"packageName", settings_.packageName},
                {"type", type},
                {"transactionId", transactionId},
                {"eventTimeMs", NowMs()}};
    if (!token.empty()) notice["purchaseToken"] = token;
    SendSigned(store, "ProcessStoreNotification", "Notification", notice.dump());
}

// False only when signing fails; without a messenger the message is logged, dropped and counted as
// sent.
bool SandboxStore::SendSigned(AppStore store, const char* operation, const char* documentKey, const std::string& document)
{
    const ReceiptSigner* signer = Signer(store);
    const auto signature = signer ? signer->SignBase64(document) : std::nullopt;
    if (!signature) {
        StoreLog(engine::LogLevel::Error, std::string("could not sign a message for the backend (") + operation + ")");
        return false;
    }
    if (!messenger_) {
        StoreLog(engine::LogLevel::Warning, std::string("no backend to send ") + operation + " to");
        return true;
    }
    // The document goes in as text, not as nested JSON, so the receiver can check the signature
    // over the exact bytes that were signed.
    const Json request{{"Store", BackendStoreName(store)}, {documentKey, document}, {"Signature", *signature}};
    messenger_(operation, request.dump());
    return true;
}

// Loads a store's key on first use and keeps it. A failed load leaves the slot null, so the next
// call tries again.
const ReceiptSigner* SandboxStore::Signer(AppStore store)
{
    auto& signer = signers_[store];
    if (!signer) {
        std::string error;
        signer = ReceiptSigner::Load(
            store == AppStore::GooglePlay ? settings_.googlePlayPrivateKeyFile : settings_.appStorePrivateKeyFile, error);
        if (!signer) StoreLog(engine::LogLevel::Error, error);
    }
    return signer.get();
}

bool SandboxStore::Post(std::function<void()> callback) const { return mainThread_.Post(std::move(callback)); }

TransactionJournal& SandboxStore::journal()
{
    if (!journalLoaded_) {
        // Set before loading, so a damaged file is read and reported once, not at every access.
        journalLoaded_ = true;
        std::string error;
        if (!journal_->Load(error)) StoreLog(engine::LogLevel::Error, "unfinished transactions could not be read: " + error);
    }
    return *journal_;
}

// Covers both halves of an open purchase: waiting for its final answer, or paid and not yet
// finished.
bool SandboxStore::Busy(AppStore store, const std::string& productId)
{
    return inFlight_.count({store, productId}) > 0 || journal().HasProduct(store, productId);
}

} // namespace store
