// Every reply crosses to the main thread through the engine's queue before anything reads it,
// so callbacks run during a later frame whatever thread the transport finished on. Sessions end
// after a lifetime the backend sets; a call refused for an expired ticket signs in again with
// the device id of the last sign-in and is repeated once, so the game never sees the expiry.
//
// Every call is held here until it completes, and completes exactly once: with the first answer
// the transport gives, or with RequestTimedOut when its deadline passes first; a second answer,
// or one after the deadline, is dropped. Only the newest sign-in may set the session.
#include "backend_client/BackendClient.h"

#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "ModelJson.h"
#include "protocol/Operations.h"

namespace backend_client {

struct BackendClient::Session {
    // Cleared when the client goes, so replies still in flight do nothing more.
    BackendClient* owner = nullptr;
    std::string ticket;
    // The account of the ticket, and the sign-in that renews it (never creating an account).
    std::string entityId;
    std::string renewOperation;
    std::string renewRequestJson;
    // Calls refused for an expired ticket while a renewal is under way: each is told whether
    // the renewal worked.
    std::vector<std::function<void(bool renewed)>> waitingForRenewal;
    bool renewing = false;
    // Counts the sign-ins sent (renewals included); a sign-in's answer sets the session only
    // while no later one has been sent.
    std::uint64_t signInsSent = 0;

    void Forget()
    {
        ticket.clear();
        entityId.clear();
        renewOperation.clear();
        renewRequestJson.clear();
    }
};

// Calls sent and not yet completed, by call number; main thread only. Kept apart from the
// session, which the calls' callbacks hold, so the two never keep each other alive; a call still
// under way when the client goes completes all the same, with its answer or at its deadline.
struct BackendClient::Calls {
    struct Call {
        std::chrono::steady_clock::time_point deadline;
        std::function<void(const TransportReply&)> onReply;
    };
    std::map<std::uint64_t, Call> calls;
    std::uint64_t callsSent = 0;
    bool watching = false;
    engine::MainThreadPoster mainThread;
    BackendClient::Clock clock = [] { return std::chrono::steady_clock::now(); };
    std::chrono::milliseconds callTimeout = BackendClient::kDefaultCallTimeout;

    // Completes call id with reply, unless it has completed already.
    static void Complete(const std::shared_ptr<Calls>& self, std::uint64_t id, const TransportReply& reply)
    {
        auto it = self->calls.find(id);
        if (it == self->calls.end()) return;
        auto onReply = std::move(it->second.onReply);
        self->calls.erase(it);
        if (onReply) onReply(reply);
    }

    // While calls are outstanding, looks once a frame for those whose deadline has passed.
    static void Watch(const std::shared_ptr<Calls>& self)
    {
        if (self->watching || self->calls.empty()) return;
        self->watching = self->mainThread.Post([self] {
            self->watching = false;
            const auto now = self->clock();
            std::vector<std::uint64_t> late;
            for (const auto& [id, call] : self->calls)
                if (call.deadline <= now) late.push_back(id);
            for (std::uint64_t id : late) Complete(self, id, TimedOut(self->callTimeout));
            Watch(self);
        });
    }

    static TransportReply TimedOut(std::chrono::milliseconds timeout)
    {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeout.count()) / 1000.0);
        return TransportReply{false, ErrorDocument(BackendErrorCode::RequestTimedOut,
                                                   std::string("The backend did not answer within ") + seconds + " seconds")};
    }
};

namespace {

// Turns a reply into the operation's result, or the error it carries.
template <class Result>
std::function<void(const TransportReply&)> Deliver(BackendClient::ResultCallback<Result> onSuccess,
                                                    BackendClient::ErrorCallback onError)
{
    return [onSuccess = std::move(onSuccess), onError = std::move(onError)](const TransportReply& reply) {
        BackendError error;
        Result result;
        if (!reply.ok) error = json::ReadError(reply.body);
        if (reply.ok && json::Read(reply.body, result, error)) {
            if (onSuccess) onSuccess(result);
            return;
        }
        if (onError) onError(error);
    };
}

// A sign-in's reply also replaces the session, before the game hears of it; renewOperation and
// renewRequestJson are what renews it later (empty: keep the renewal the session has).
std::function<void(const TransportReply&)> DeliverLogin(std::shared_ptr<BackendClient::Session> session,
                                                        std::string renewOperation, std::string renewRequestJson,
                                                        BackendClient::ResultCallback<LoginResult> onSuccess,
                                                        BackendClient::ErrorCallback onError)
{
    const std::uint64_t serial = ++session->signInsSent;
    return [session = std::move(session), serial, renewOperation = std::move(renewOperation),
            renewRequestJson = std::move(renewRequestJson), onSuccess = std::move(onSuccess),
            onError = std::move(onError)](const TransportReply& reply) {
        BackendError error;
        LoginResult result;
        std::string ticket;
        if (serial != session->signInsSent) {
            error = BackendError{BackendErrorCode::Superseded, "A newer sign-in was started before this one was answered", {}};
            if (onError) onError(error);
            return;
        }
        if (!reply.ok) error = json::ReadError(reply.body);
        if (reply.ok && json::Read(reply.body, result, ticket, error)) {
            session->ticket = std::move(ticket);
            session->entityId = result.EntityToken.Entity.Id;
            if (!renewOperation.empty()) {
                session->renewOperation = renewOperation;
                session->renewRequestJson = renewRequestJson;
            }
            if (onSuccess) onSuccess(result);
            return;
        }
        if (onError) onError(error);
    };
}

// A device sign-in as a renewal sends it: the same device, never creating an account.
template <class DeviceSignIn>
std::string RenewalJson(DeviceSignIn request)
{
    request.CreateAccount = false;
    return json::Write(request);
}

bool RefusedAsExpired(const TransportReply& reply)
{
    return !reply.ok && json::ReadError(reply.body).Error == BackendErrorCode::SessionExpired;
}

// 128 random bits in hex: unique per purchase attempt, whichever client sends it.
std::string NewIdempotencyKey()
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return fmt::format("{:016x}{:016x}", random(), random());
}

} // namespace

BackendClient::BackendClient(std::unique_ptr<Transport> transport, engine::MainThreadPoster mainThread)
    : transport_(std::move(transport))
    , mainThread_(std::move(mainThread))
    , session_(std::make_shared<Session>())
    , calls_(std::make_shared<Calls>())
{
    session_->owner = this;
    calls_->mainThread = mainThread_;
}

void BackendClient::SetCallTimeout(std::chrono::milliseconds timeout) { calls_->callTimeout = timeout; }

std::chrono::milliseconds BackendClient::CallTimeout() const { return calls_->callTimeout; }

void BackendClient::SetClock(Clock clock) { calls_->clock = std::move(clock); }

std::chrono::milliseconds BackendClient::CallTimeoutSetting(const engine::HostSettings& host)
{
    const std::string text = host.Get(kCallTimeoutSetting);
    char* end = nullptr;
    const double seconds = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(seconds > 0.0) || seconds > 3600.0) return kDefaultCallTimeout;
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0));
}

BackendClient::~BackendClient() { session_->owner = nullptr; }

bool BackendClient::IsSignedIn() const { return !session_->ticket.empty(); }

void BackendClient::Send(std::string_view operation, std::string requestJson,
                         std::function<void(const TransportReply&)> onReply)
{
    owner_.Check("BackendClient::Send");
    if (titleId_.empty() || !transport_) {
        std::string body = titleId_.empty()
            ? ErrorDocument(BackendErrorCode::TitleIdNotSet, "The backend title id is not set; nothing was sent")
            : ErrorDocument(BackendErrorCode::ConnectionError, "No way to reach the backend is set up");
        mainThread_.Post([onReply = std::move(onReply), reply = TransportReply{false, std::move(body)}] { onReply(reply); });
        return;
    }
    const std::uint64_t id = ++calls_->callsSent;
    calls_->calls.emplace(id, Calls::Call{calls_->clock() + calls_->callTimeout, std::move(onReply)});
    Calls::Watch(calls_);
    transport_->Send(std::string(operation), std::move(requestJson), session_->ticket,
                     [mainThread = mainThread_, calls = calls_, id](TransportReply reply) {
                         mainThread.Post([calls, id, reply = std::move(reply)] { Calls::Complete(calls, id, reply); });
                     });
}

void BackendClient::RelayStoreMessage(std::string_view operation, std::string requestJson,
                                      std::function<void(bool ok, const std::string& body)> onDone)
{
    Send(operation, std::move(requestJson), [onDone = std::move(onDone)](const TransportReply& reply) {
        if (onDone) onDone(reply.ok, reply.body);
    });
}

void BackendClient::SendSigned(std::string_view operation, std::string requestJson,
                               std::function<void(const TransportReply&)> onReply)
{
    std::string sentWith = session_->ticket;
    auto repeat = [session = session_, operation = std::string(operation), requestJson, sentWith,
                   onReply](const TransportReply& reply) mutable {
        if (!RefusedAsExpired(reply) || !session->owner || session->renewOperation.empty()) {
            onReply(reply);
            return;
        }
        session->owner->RenewThenRepeat(std::move(operation), std::move(requestJson), sentWith, std::move(onReply), reply);
    };
    Send(operation, std::move(requestJson), std::move(repeat));
}

void BackendClient::RenewThenRepeat(std::string operation, std::string requestJson, const std::string& sentWith,
                                    std::function<void(const TransportReply&)> onReply, TransportReply expired)
{
    auto repeat = [session = session_, operation = std::move(operation), requestJson = std::move(requestJson),
                   onReply = std::move(onReply), expired = std::move(expired)](bool renewed) mutable {
        // Once only: the repeated call's answer, whatever it is, goes to the caller.
        if (renewed && session->owner)
            session->owner->Send(operation, std::move(requestJson), std::move(onReply));
        else
            onReply(expired);
    };
    // Another call has renewed the session since this one was sent.
    if (!session_->ticket.empty() && session_->ticket != sentWith) {
        repeat(true);
        return;
    }
    session_->waitingForRenewal.push_back(std::move(repeat));
    if (session_->renewing) return;
    session_->renewing = true;
    const std::uint64_t serial = ++session_->signInsSent;
    Send(session_->renewOperation, session_->renewRequestJson, [session = session_, serial](const TransportReply& reply) {
        session->renewing = false;
        LoginResult result;
        std::string ticket;
        BackendError error;
        // The device must still lead to the same account, or the game would be talking to another;
        // and a sign-in the game started meanwhile owns the session now.
        const bool renewed = serial == session->signInsSent && reply.ok && json::Read(reply.body, result, ticket, error)
            && result.EntityToken.Entity.Id == session->entityId;
        if (renewed) session->ticket = std::move(ticket);
        auto waiting = std::move(session->waitingForRenewal);
        session->waitingForRenewal.clear();
        for (auto& call : waiting) call(renewed);
    });
}

void BackendClient::SignInWithDevice(std::string_view operation, std::string requestJson, std::string renewalJson,
                                     ResultCallback<LoginResult> onSuccess, ErrorCallback onError)
{
    Send(operation, std::move(requestJson),
         DeliverLogin(session_, std::string(operation), std::move(renewalJson), std::move(onSuccess), std::move(onError)));
}

void BackendClient::LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                             ResultCallback<LoginResult> onSuccess, ErrorCallback onError)
{
    SignInWithDevice(protocol::op::LoginWithAndroidDeviceID, json::Write(request), RenewalJson(request), std::move(onSuccess),
                     std::move(onError));
}

void BackendClient::LoginWithIOSDeviceID(const LoginWithIOSDeviceIDRequest& request,
                                         ResultCallback<LoginResult> onSuccess, ErrorCallback onError)
{
    SignInWithDevice(protocol::op::LoginWithIOSDeviceID, json::Write(request), RenewalJson(request), std::move(onSuccess),
                     std::move(onError));
}

void BackendClient::GetUserInventory(const GetUserInventoryRequest& request,
                                     ResultCallback<GetUserInventoryResult> onSuccess, ErrorCallback onError)
{
    SendSigned(protocol::op::GetUserInventory, json::Write(request), Deliver<GetUserInventoryResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::GetCatalogItems(const GetCatalogItemsRequest& request,
                                    ResultCallback<GetCatalogItemsResult> onSuccess, ErrorCallback onError)
{
    SendSigned(protocol::op::GetCatalogItems, json::Write(request), Deliver<GetCatalogItemsResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::PurchaseItem(const PurchaseItemRequest& request, ResultCallback<PurchaseItemResult> onSuccess,
                                 ErrorCallback onError)
{
    PurchaseItemRequest attempt = request;
    if (attempt.IdempotencyKey.empty()) attempt.IdempotencyKey = NewIdempotencyKey();
    SendSigned(protocol::op::PurchaseItem, json::Write(attempt), Deliver<PurchaseItemResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::ValidateGooglePlayPurchase(const ValidateGooglePlayPurchaseRequest& request,
                                               ResultCallback<ValidateGooglePlayPurchaseResult> onSuccess,
                                               ErrorCallback onError)
{
    SendSigned(protocol::op::ValidateGooglePlayPurchase, json::Write(request),
         Deliver<ValidateGooglePlayPurchaseResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::ValidateIOSReceipt(const ValidateIOSReceiptRequest& request,
                                       ResultCallback<ValidateIOSReceiptResult> onSuccess, ErrorCallback onError)
{
    SendSigned(protocol::op::ValidateIOSReceipt, json::Write(request),
         Deliver<ValidateIOSReceiptResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::CreateRecoveryCode(const CreateRecoveryCodeRequest& request,
                                       ResultCallback<CreateRecoveryCodeResult> onSuccess, ErrorCallback onError)
{
    SendSigned(protocol::op::CreateRecoveryCode, json::Write(request),
               Deliver<CreateRecoveryCodeResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::RecoverAccount(const RecoverAccountRequest& request, ResultCallback<LoginResult> onSuccess,
                                   ErrorCallback onError)
{
    // The device keeps renewing with its own sign-in, which now leads to the recovered account.
    // Its answer counts as the newest sign-in when it arrives, so a renewal on the way does not
    // make it stale.
    SendSigned(protocol::op::RecoverAccount, json::Write(request),
               [session = session_, onSuccess = std::move(onSuccess), onError = std::move(onError)](const TransportReply& reply) {
                   DeliverLogin(session, {}, {}, onSuccess, onError)(reply);
               });
}

void BackendClient::DeleteAccount(const DeleteAccountRequest& request, ResultCallback<DeleteAccountResult> onSuccess,
                                  ErrorCallback onError)
{
    SendSigned(protocol::op::DeleteAccount, json::Write(request),
               [session = session_, deliver = Deliver<DeleteAccountResult>(std::move(onSuccess), std::move(onError))](
                   const TransportReply& reply) {
                   if (reply.ok) session->Forget();
                   deliver(reply);
               });
}

void BackendClient::StartMatch(const StartMatchRequest& request, ResultCallback<StartMatchResult> onSuccess,
                               ErrorCallback onError)
{
    SendSigned(protocol::op::StartMatch, json::Write(request), Deliver<StartMatchResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::PlayRound(const PlayRoundRequest& request, ResultCallback<PlayRoundResult> onSuccess,
                              ErrorCallback onError)
{
    SendSigned(protocol::op::PlayRound, json::Write(request), Deliver<PlayRoundResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::JoinVersusQueue(const JoinVersusQueueRequest& request, ResultCallback<VersusQueueStatus> onSuccess,
                                    ErrorCallback onError)
{
    SendSigned("JoinVersusQueue", json::Write(request), Deliver<VersusQueueStatus>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::PollVersusQueue(const PollVersusQueueRequest& request, ResultCallback<VersusQueueStatus> onSuccess,
                                    ErrorCallback onError)
{
    SendSigned("PollVersusQueue", json::Write(request), Deliver<VersusQueueStatus>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::CancelVersusQueue(const CancelVersusQueueRequest& request, ResultCallback<VersusQueueStatus> onSuccess,
                                      ErrorCallback onError)
{
    SendSigned("CancelVersusQueue", json::Write(request),
               Deliver<VersusQueueStatus>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::GetVersusMatch(const GetVersusMatchRequest& request, ResultCallback<VersusMatchState> onSuccess,
                                   ErrorCallback onError)
{
    SendSigned("GetVersusMatch", json::Write(request), Deliver<VersusMatchState>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::PlayVersusRound(const PlayRoundRequest& request, ResultCallback<VersusMatchState> onSuccess,
                                    ErrorCallback onError)
{
    SendSigned("PlayRound", json::Write(request), Deliver<VersusMatchState>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::LeaveMatch(const LeaveMatchRequest& request, ResultCallback<VersusMatchState> onSuccess,
                               ErrorCallback onError)
{
    SendSigned("LeaveMatch", json::Write(request), Deliver<VersusMatchState>(std::move(onSuccess), std::move(onError)));
}

} // namespace backend_client
