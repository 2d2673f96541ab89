// Which handler answers a request: one router per listener, so another listener (an operators'
// port, say) serves its own set of routes from the same program.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/verb.hpp>

#include "protocol/ErrorCode.h"
#include "server/WorkerPool.h"

namespace server {

namespace http = boost::beast::http;
using HttpRequest = http::request<http::string_body>;

struct RequestContext {
    std::string requestId;
    // The client's address: the peer's, or the one a trusted balancer forwarded.
    std::string clientAddress;
};

struct RouteReply {
    unsigned status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // The error code of a refusal, for the request log and the metrics; empty on success.
    std::string errorCode;
};

using ErrorCode = protocol::ErrorCode;

// A refusal in the service's error document form, answered with its code's status.
RouteReply ErrorReply(ErrorCode code, std::string_view message);
// The same with a finer status HTTP has for the case (431 for a header too large, say).
RouteReply ErrorReply(unsigned status, ErrorCode code, std::string_view message);

struct Route {
    // The name in logs and metrics.
    std::string operation;
    // True when the handler may wait (on the database): it then runs on a worker thread, never
    // on a thread that reads and writes connections.
    bool blocking = true;
    std::function<RouteReply(const HttpRequest&, const RequestContext&)> handler;
    // A blocking handler runs here instead of on the server's workers when set; when its queue
    // is full the call is refused with 503 and Retry-After.
    std::shared_ptr<WorkerPool> pool = nullptr;
};

class Router {
public:
    void Add(http::verb method, std::string path, Route route);
    // A route for every path below prefix, whatever the method: its handler tells them apart.
    // Exact paths win over prefixes; the longest prefix wins among them.
    void AddPrefix(std::string prefix, Route route);

    struct Found {
        const Route* route = nullptr;
        // Set when no route answers: 404 for an unknown path, 405 for a wrong method.
        RouteReply refusal;
    };
    Found Find(http::verb method, std::string_view target) const;

    // A header that every answer of this router's listener carries, refusals of its own and
    // of the server (404, 405, 408, 413, 503) included.
    void AddHeaderToEveryReply(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& headersOfEveryReply() const { return everyReply_; }

private:
    std::map<std::string, std::vector<std::pair<http::verb, Route>>, std::less<>> routes_;
    std::vector<std::pair<std::string, Route>> prefixes_;
    std::vector<std::pair<std::string, std::string>> everyReply_;
};

} // namespace server
