// The service's operations as routes (POST /v1/<operation>), and the health, readiness and
// metrics routes beside them.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>

#include "backend/Service.h"
#include "server/Metrics.h"
#include "server/Router.h"
#include "server/ServerSettings.h"

namespace server {

// A route for every operation the service names.
void AddServiceRoutes(Router& router, backend::Service& service, Metrics& metrics, const ServerSettings& settings);

// /healthz answers while the process runs; /readyz while the database answers and the server
// is not shutting down (so a balancer stops sending new requests first).
void AddHealthRoutes(Router& router, backend::Service& service, Metrics& metrics, const std::atomic<bool>& draining);

// GET /metrics: this listener's counters (pass the metrics its Listen counts into).
void AddMetricsRoute(Router& router, backend::Service& service, Metrics& metrics);

} // namespace server
