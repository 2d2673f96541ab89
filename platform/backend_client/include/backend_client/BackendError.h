// A failed backend call as the game sees it: code (with its name), message and details.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend_client/OrderedMap.h"
#include "protocol/ErrorCode.h"

namespace backend_client {

// The protocol's codes: the backend's by the names they travel under, and the client's own.
using BackendErrorCode = protocol::ErrorCode;

struct BackendError {
    BackendErrorCode Error = BackendErrorCode::Unknown;
    std::string ErrorMessage;
    // Field or topic → messages.
    OrderedMap<std::string, std::vector<std::string>> ErrorDetails;

    std::string ErrorName() const { return std::string(protocol::ErrorCodeName(Error)); }
    // The message followed by one line per detail: "Key: message; message".
    std::string GenerateErrorReport() const;
};

// The error document of a failure the client makes itself (no answer, no title id, ...), in
// the form the backend answers its own refusals, so that one reader reads both.
std::string ErrorDocument(BackendErrorCode code, std::string_view message);

} // namespace backend_client
