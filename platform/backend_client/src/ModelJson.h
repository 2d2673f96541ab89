// Writing requests and reading results and errors as the service's JSON documents.
// Reading never throws: a malformed document becomes an InternalError.
#pragma once

#include <optional>
#include <string>

#include "backend_client/BackendError.h"
#include "backend_client/BackendModels.h"

namespace backend_client::json {

std::string Write(const LoginWithAndroidDeviceIDRequest& r);
std::string Write(const LoginWithIOSDeviceIDRequest& r);
std::string Write(const GetUserInventoryRequest& r);
std::string Write(const GetCatalogItemsRequest& r);
std::string Write(const PurchaseItemRequest& r);
std::string Write(const ValidateGooglePlayPurchaseRequest& r);
std::string Write(const ValidateIOSReceiptRequest& r);
std::string Write(const CreateRecoveryCodeRequest& r);
std::string Write(const RecoverAccountRequest& r);
std::string Write(const DeleteAccountRequest& r);
std::string Write(const StartMatchRequest& r);
std::string Write(const PlayRoundRequest& r);
std::string Write(const JoinVersusQueueRequest& r);
std::string Write(const PollVersusQueueRequest& r);
std::string Write(const CancelVersusQueueRequest& r);
std::string Write(const GetVersusMatchRequest& r);
std::string Write(const LeaveMatchRequest& r);

// Each fills out from a result document, or error with the reason.
bool Read(const std::string& body, LoginResult& out, std::string& sessionTicket, BackendError& error);
bool Read(const std::string& body, GetUserInventoryResult& out, BackendError& error);
bool Read(const std::string& body, GetCatalogItemsResult& out, BackendError& error);
bool Read(const std::string& body, PurchaseItemResult& out, BackendError& error);
bool Read(const std::string& body, ValidateGooglePlayPurchaseResult& out, BackendError& error);
bool Read(const std::string& body, ValidateIOSReceiptResult& out, BackendError& error);
bool Read(const std::string& body, CreateRecoveryCodeResult& out, BackendError& error);
bool Read(const std::string& body, DeleteAccountResult& out, BackendError& error);
bool Read(const std::string& body, StartMatchResult& out, BackendError& error);
bool Read(const std::string& body, PlayRoundResult& out, BackendError& error);
bool Read(const std::string& body, VersusMatchState& out, BackendError& error);
bool Read(const std::string& body, VersusQueueStatus& out, BackendError& error);

// An error document; one that cannot be read becomes an InternalError saying so.
BackendError ReadError(const std::string& body);

} // namespace backend_client::json
