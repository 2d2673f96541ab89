// What other parts of the backend (the operators' console) reach inside a running service.
#pragma once

#include "ServiceContext.h"
#include "backend/Service.h"

namespace backend {

// The context of a service made by Service::Create.
ServiceContext& ContextOf(Service& service);

} // namespace backend
