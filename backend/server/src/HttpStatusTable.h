// The one table from the service's error codes to HTTP status codes.
#pragma once

#include "backend/BackendErrorCode.h"

namespace server {

unsigned HttpStatusFor(backend::BackendErrorCode code);

} // namespace server
