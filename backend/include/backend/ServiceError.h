// A refused call: its code, a message for people and per-field details.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/BackendErrorCode.h"

namespace backend {

struct ServiceError {
    BackendErrorCode code = BackendErrorCode::InternalError;
    std::string message;
    // Field or topic → messages, in the order they were found.
    std::vector<std::pair<std::string, std::vector<std::string>>> details;
    // For a refusal that ends with time (too many attempts): how long the caller should wait.
    std::optional<int> retryAfterSeconds;

    ServiceError& AddDetail(std::string key, std::string text);
    // {"Error": name, "ErrorMessage": text, "ErrorDetails": {key: [texts]}}
    std::string ToJson() const;
};

} // namespace backend
