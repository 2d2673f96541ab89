// The service's error codes are the protocol's, which the client reads by the same names.
#pragma once

#include "protocol/ErrorCode.h"

namespace backend {

using BackendErrorCode = protocol::ErrorCode;

} // namespace backend
