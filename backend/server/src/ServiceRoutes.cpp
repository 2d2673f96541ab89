// Each route checks the title id, holds sign-ins to their rate limits, hands the body and the
// session ticket to the service and answers its document with the status of its code.
#include "server/ServiceRoutes.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/Envelope.h"
#include "protocol/Operations.h"
#include "server/RateLimiter.h"
#include "server/WorkerPool.h"

namespace server {
namespace {

// The service's own limit on a device id; a longer one is refused before it reaches storage.
constexpr std::size_t kMaxDeviceIdCharacters = 256;

std::size_t CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The device id a sign-in names, or empty when there is none the service would take: only an
// id that can sign in is worth a bucket, so a stream of refused ones costs the limiter nothing.
std::string DeviceIdIn(std::string_view body, std::string_view field)
{
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return {};
    const auto it = json.find(field);
    if (it == json.end() || !it->is_string()) return {};
    const auto& id = it->get_ref<const std::string&>();
    if (CharacterCount(id) > kMaxDeviceIdCharacters) return {};
    return id;
}

RouteReply TooMany(std::chrono::milliseconds wait, std::string_view message)
{
    RouteReply reply = ErrorReply(ErrorCode::TooManyRequests, std::string(message));
    const auto seconds = std::max<long long>(1, (wait.count() + 999) / 1000);
    reply.headers.emplace_back("Retry-After", std::to_string(seconds));
    return reply;
}

RouteReply TooManySignIns(std::chrono::milliseconds wait, std::string_view what)
{
    return TooMany(wait, "Too many sign-ins from this " + std::string(what) + "; try again later");
}

struct Limits {
    explicit Limits(const ServerSettings& settings)
        : perAddress(settings.signInPerAddress)
        , perDevice(settings.signInPerDevice)
        , failedTicketsPerAddress(settings.failedTicketsPerAddress)
    {
    }
    RateLimiter perAddress;
    RateLimiter perDevice;
    RateLimiter failedTicketsPerAddress;
};

} // namespace

void AddServiceRoutes(Router& router, backend::Service& service, Metrics& metrics, const ServerSettings& settings)
{
    auto limits = std::make_shared<Limits>(settings);
    auto titleIds = std::make_shared<std::vector<std::string>>(settings.titleIds);
    auto longPolls = std::make_shared<WorkerPool>(std::max(1, settings.longPollThreads), settings.longPollQueue);
    for (const std::string& name : service.OperationNames()) {
        // The service answers only operations the protocol defines.
        const protocol::Operation* traits = protocol::FindOperation(name);
        if (!traits) continue;
        Route route;
        route.operation = name;
        route.blocking = true;
        // A call that waits for a change runs on threads of its own, never holding a worker.
        if (traits->waitsForChange) route.pool = longPolls;
        route.handler = [&service, &metrics, limits, titleIds, traits, operation = name](const HttpRequest& request,
                                                                                const RequestContext& context) {
            const auto title = request[protocol::kTitleIdHeader];
            if (title.empty())
                return ErrorReply(400, ErrorCode::InvalidTitleId, "This call needs the title id in the X-Title-Id header");
            if (std::find(titleIds->begin(), titleIds->end(), std::string_view(title.data(), title.size()))
                == titleIds->end())
                return ErrorReply(ErrorCode::InvalidTitleId, "This server does not serve that title id");

            if (const auto signIn = traits->deviceId; !signIn.field.empty()) {
                if (auto wait = limits->perAddress.Take(context.clientAddress); wait.count() > 0)
                    return TooManySignIns(wait, "address");
                const std::string deviceId = DeviceIdIn(request.body(), signIn.field);
                if (!deviceId.empty()) {
                    if (auto wait = limits->perDevice.Take(std::string(signIn.kind) + ':' + deviceId); wait.count() > 0)
                        return TooManySignIns(wait, "device");
                }
            }

            const auto ticket = request[protocol::kSessionTicketHeader];
            // An address that has presented too many wrong tickets is refused before the database
            // sees its next one, the right ticket included, until it has earned a try back.
            if (!ticket.empty()) {
                if (auto wait = limits->failedTicketsPerAddress.WaitOf(context.clientAddress); wait.count() > 0) {
                    metrics.TicketGuessThrottled();
                    return TooMany(wait, "Too many wrong session tickets from this address; try again later");
                }
            }
            const backend::Response response
                = service.Handle(operation, request.body(), std::string_view(ticket.data(), ticket.size()),
                                 backend::CallOrigin{std::string_view(title.data(), title.size()), context.clientAddress});
            RouteReply reply;
            reply.body = response.Body();
            if (response.ok()) {
                reply.status = 200;
            } else {
                reply.status = protocol::HttpStatusOf(response.error().code);
                reply.errorCode = std::string(protocol::ErrorCodeName(response.error().code));
                if (!ticket.empty() && response.error().code == backend::BackendErrorCode::NotAuthenticated) {
                    metrics.TicketRefused();
                    limits->failedTicketsPerAddress.Take(context.clientAddress);
                }
                if (const auto wait = response.error().retryAfterSeconds)
                    reply.headers.emplace_back("Retry-After", std::to_string(std::max(1, *wait)));
            }
            if (const auto kind = traits->purchaseKind; !kind.empty()) {
                const bool repeated = response.ok() && reply.body.find("\"AlreadyGranted\":true") != std::string::npos;
                metrics.RecordPurchase(kind, repeated ? "AlreadyGranted" : reply.errorCode);
            }
            return reply;
        };
        router.Add(http::verb::post, std::string(protocol::kRoutePrefix) + name, std::move(route));
    }
}

void AddHealthRoutes(Router& router, backend::Service& service, Metrics& metrics, const std::atomic<bool>& draining)
{
    router.Add(http::verb::get, "/healthz",
               Route{"healthz", false, [](const HttpRequest&, const RequestContext&) {
                         return RouteReply{200, R"({"status":"ok"})", "application/json", {}, {}};
                     }});
    // On a thread of its own, not the workers: when the database hangs, every worker may be waiting
    // on it, and the probe must still answer (within the service's probe deadline) that it is not
    // ready. A probe arriving while the last few still wait is refused at once, 503 as well.
    router.Add(http::verb::get, "/readyz",
               Route{"readyz", true,
                     [&service, &draining](const HttpRequest&, const RequestContext&) {
                         if (draining) return ErrorReply(ErrorCode::ServiceUnavailable, "The server is shutting down");
                         if (!service.Ready()) return ErrorReply(ErrorCode::ServiceUnavailable, "The database does not answer");
                         return RouteReply{200, R"({"status":"ready"})", "application/json", {}, {}};
                     },
                     std::make_shared<WorkerPool>(1, 2)});
    AddMetricsRoute(router, service, metrics);
}

void AddMetricsRoute(Router& router, backend::Service& service, Metrics& metrics)
{
    router.Add(http::verb::get, "/metrics",
               Route{"metrics", false, [&service, &metrics](const HttpRequest&, const RequestContext&) {
                         return RouteReply{200, metrics.Render(service.DatabasePoolUse()),
                                           "text/plain; version=0.0.4; charset=utf-8", {}, {}};
                     }});
}

} // namespace server
