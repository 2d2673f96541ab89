// Every reply crosses to the main thread through the engine's queue before anything reads it,
// so callbacks run during a later frame whatever thread the transport finished on.
#include "backend_client/BackendClient.h"

#include "ModelJson.h"

namespace backend_client {

struct BackendClient::Session {
    std::string ticket;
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

// A sign-in's reply also replaces the session, before the game hears of it.
std::function<void(const TransportReply&)> DeliverLogin(std::shared_ptr<BackendClient::Session> session,
                                                        BackendClient::ResultCallback<LoginResult> onSuccess,
                                                        BackendClient::ErrorCallback onError)
{
    return [session = std::move(session), onSuccess = std::move(onSuccess),
            onError = std::move(onError)](const TransportReply& reply) {
        BackendError error;
        LoginResult result;
        std::string ticket;
        if (!reply.ok) error = json::ReadError(reply.body);
        if (reply.ok && json::Read(reply.body, result, ticket, error)) {
            session->ticket = std::move(ticket);
            if (onSuccess) onSuccess(result);
            return;
        }
        if (onError) onError(error);
    };
}

} // namespace

BackendClient::BackendClient(std::unique_ptr<Transport> transport, engine::MainThreadPoster mainThread)
    : transport_(std::move(transport))
    , mainThread_(std::move(mainThread))
    , session_(std::make_shared<Session>())
{
}

BackendClient::~BackendClient() = default;

bool BackendClient::IsSignedIn() const { return !session_->ticket.empty(); }

void BackendClient::Send(std::string_view operation, std::string requestJson,
                         std::function<void(const TransportReply&)> onReply)
{
    if (titleId_.empty() || !transport_) {
        const char* body = titleId_.empty()
            ? R"({"Error":"TitleIdNotSet","ErrorMessage":"The backend title id is not set; nothing was sent"})"
            : R"({"Error":"ConnectionError","ErrorMessage":"No way to reach the backend is set up"})";
        mainThread_.Post([onReply = std::move(onReply), reply = TransportReply{false, body}] { onReply(reply); });
        return;
    }
    transport_->Send(std::string(operation), std::move(requestJson), session_->ticket,
                     [mainThread = mainThread_, onReply = std::move(onReply)](TransportReply reply) {
                         mainThread.Post([onReply, reply = std::move(reply)] { onReply(reply); });
                     });
}

void BackendClient::LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                             ResultCallback<LoginResult> onSuccess, ErrorCallback onError)
{
    Send("LoginWithAndroidDeviceID", json::Write(request),
         DeliverLogin(session_, std::move(onSuccess), std::move(onError)));
}

void BackendClient::LoginWithIOSDeviceID(const LoginWithIOSDeviceIDRequest& request,
                                         ResultCallback<LoginResult> onSuccess, ErrorCallback onError)
{
    Send("LoginWithIOSDeviceID", json::Write(request),
         DeliverLogin(session_, std::move(onSuccess), std::move(onError)));
}

void BackendClient::GetUserInventory(const GetUserInventoryRequest& request,
                                     ResultCallback<GetUserInventoryResult> onSuccess, ErrorCallback onError)
{
    Send("GetUserInventory", json::Write(request), Deliver<GetUserInventoryResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::GetCatalogItems(const GetCatalogItemsRequest& request,
                                    ResultCallback<GetCatalogItemsResult> onSuccess, ErrorCallback onError)
{
    Send("GetCatalogItems", json::Write(request), Deliver<GetCatalogItemsResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::PurchaseItem(const PurchaseItemRequest& request, ResultCallback<PurchaseItemResult> onSuccess,
                                 ErrorCallback onError)
{
    Send("PurchaseItem", json::Write(request), Deliver<PurchaseItemResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::ValidateGooglePlayPurchase(const ValidateGooglePlayPurchaseRequest& request,
                                               ResultCallback<ValidateGooglePlayPurchaseResult> onSuccess,
                                               ErrorCallback onError)
{
    Send("ValidateGooglePlayPurchase", json::Write(request),
         Deliver<ValidateGooglePlayPurchaseResult>(std::move(onSuccess), std::move(onError)));
}

void BackendClient::ValidateIOSReceipt(const ValidateIOSReceiptRequest& request,
                                       ResultCallback<ValidateIOSReceiptResult> onSuccess, ErrorCallback onError)
{
    Send("ValidateIOSReceipt", json::Write(request),
         Deliver<ValidateIOSReceiptResult>(std::move(onSuccess), std::move(onError)));
}

} // namespace backend_client
