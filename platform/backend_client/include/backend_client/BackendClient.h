// The game's face of the backend: the title id, the signed-in session and the seven
// operations. Every result and error arrives as a callback on the engine's main thread during
// a later frame, never inside the call that sent it, and exactly once: a call the backend does
// not answer in time ends in RequestTimedOut. Use it from the main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backend_client/BackendError.h"
#include "backend_client/BackendModels.h"
#include "backend_client/Transport.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/OwningThread.h"
#include "engine/platform/HostSettings.h"

namespace backend_client {

class BackendClient {
public:
    template <class Result>
    using ResultCallback = std::function<void(const Result&)>;
    using ErrorCallback = std::function<void(const BackendError&)>;
    // What deadlines are measured on. Wall time, not game time: a headless run steps frames far
    // faster than a network answers.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds kDefaultCallTimeout{15000};
    // Seconds a call may wait for its answer (a decimal number).
    static constexpr const char* kCallTimeoutSetting = "backend.call_timeout_seconds";
    // The setting's value from host, or the default when it is unset or not a positive number.
    static std::chrono::milliseconds CallTimeoutSetting(const engine::HostSettings& host);

    BackendClient(std::unique_ptr<Transport> transport, engine::MainThreadPoster mainThread);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // Empty until set; while empty every call fails with TitleIdNotSet.
    void SetTitleId(std::string titleId)
    {
        titleId_ = std::move(titleId);
        if (transport_) transport_->SetTitleId(titleId_);
    }
    const std::string& TitleId() const { return titleId_; }
    // True once a sign-in has succeeded; later calls carry its session.
    bool IsSignedIn() const;

    // How long each call waits for its answer, from when it is sent; applies to calls sent later.
    void SetCallTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds CallTimeout() const;
    // Tests step a clock of their own; the default is the steady clock.
    void SetClock(Clock clock);

    void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request, ResultCallback<LoginResult> onSuccess,
                                  ErrorCallback onError);
    void LoginWithIOSDeviceID(const LoginWithIOSDeviceIDRequest& request, ResultCallback<LoginResult> onSuccess,
                              ErrorCallback onError);
    void GetUserInventory(const GetUserInventoryRequest& request, ResultCallback<GetUserInventoryResult> onSuccess,
                          ErrorCallback onError);
    void GetCatalogItems(const GetCatalogItemsRequest& request, ResultCallback<GetCatalogItemsResult> onSuccess,
                         ErrorCallback onError);
    void PurchaseItem(const PurchaseItemRequest& request, ResultCallback<PurchaseItemResult> onSuccess,
                      ErrorCallback onError);
    void ValidateGooglePlayPurchase(const ValidateGooglePlayPurchaseRequest& request,
                                    ResultCallback<ValidateGooglePlayPurchaseResult> onSuccess, ErrorCallback onError);
    void ValidateIOSReceipt(const ValidateIOSReceiptRequest& request, ResultCallback<ValidateIOSReceiptResult> onSuccess,
                            ErrorCallback onError);
    void CreateRecoveryCode(const CreateRecoveryCodeRequest& request, ResultCallback<CreateRecoveryCodeResult> onSuccess,
                            ErrorCallback onError);
    // On success the session is the recovered account's, renewed later with this device's id.
    void RecoverAccount(const RecoverAccountRequest& request, ResultCallback<LoginResult> onSuccess, ErrorCallback onError);
    // On success the session ends; nothing is renewed until the next sign-in.
    void DeleteAccount(const DeleteAccountRequest& request, ResultCallback<DeleteAccountResult> onSuccess,
                       ErrorCallback onError);

    // A rewarded match: its start, and each round's final move. A round asked again after a
    // timeout answers what the backend decided the first time.
    void StartMatch(const StartMatchRequest& request, ResultCallback<StartMatchResult> onSuccess, ErrorCallback onError);
    void PlayRound(const PlayRoundRequest& request, ResultCallback<PlayRoundResult> onSuccess, ErrorCallback onError);

    // A versus match: the queue (join, wait, cancel), the match's long poll, the player's move
    // for the open round (PlayRound of a versus match, which never carries the opponent's move
    // before the deadline) and leaving, which forfeits. Waits are bounded by WaitMs, which must
    // stay below the call timeout.
    void JoinVersusQueue(const JoinVersusQueueRequest& request, ResultCallback<VersusQueueStatus> onSuccess,
                         ErrorCallback onError);
    void PollVersusQueue(const PollVersusQueueRequest& request, ResultCallback<VersusQueueStatus> onSuccess,
                         ErrorCallback onError);
    void CancelVersusQueue(const CancelVersusQueueRequest& request, ResultCallback<VersusQueueStatus> onSuccess,
                           ErrorCallback onError);
    void GetVersusMatch(const GetVersusMatchRequest& request, ResultCallback<VersusMatchState> onSuccess,
                        ErrorCallback onError);
    void PlayVersusRound(const PlayRoundRequest& request, ResultCallback<VersusMatchState> onSuccess, ErrorCallback onError);
    void LeaveMatch(const LeaveMatchRequest& request, ResultCallback<VersusMatchState> onSuccess, ErrorCallback onError);

    // Passes on a message the phone store sends the backend on its own (a signed refund or
    // cancellation notice, the voided-purchases list); onDone hears whether the backend took it
    // and its answer document. It carries no session: the store's signature vouches for it.
    void RelayStoreMessage(std::string_view operation, std::string requestJson,
                           std::function<void(bool ok, const std::string& body)> onDone);

    struct Session;

private:
    // Sends and hands the reply to onReply on the main thread.
    void Send(std::string_view operation, std::string requestJson, std::function<void(const TransportReply&)> onReply);
    // The same for a call that carries the session: refused for an expired ticket, it renews the
    // session with the last sign-in's device id and is sent once more.
    void SendSigned(std::string_view operation, std::string requestJson,
                    std::function<void(const TransportReply&)> onReply);
    // Sends a device sign-in whose session renews later with renewalJson.
    void SignInWithDevice(std::string_view operation, std::string requestJson, std::string renewalJson,
                          ResultCallback<LoginResult> onSuccess, ErrorCallback onError);
    void RenewThenRepeat(std::string operation, std::string requestJson, const std::string& sentWith,
                         std::function<void(const TransportReply&)> onReply, TransportReply expired);

    std::unique_ptr<Transport> transport_;
    engine::MainThreadPoster mainThread_;
    std::string titleId_;
    // Shared with replies in flight, so a sign-in that lands after the client is gone is harmless.
    std::shared_ptr<Session> session_;
    // The calls awaiting their answers, shared with the transport's completions.
    struct Calls;
    std::shared_ptr<Calls> calls_;
    // The game's thread, which made the client: every call starts on it.
    engine::OwningThread owner_;
};

} // namespace backend_client
