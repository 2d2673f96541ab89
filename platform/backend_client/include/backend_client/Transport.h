// How the client reaches the backend: in process (embedded) or over HTTP.
#pragma once

#include <functional>
#include <string>

namespace backend_client {

struct TransportReply {
    // True when body is a result document; false when it is an error document
    // ({"Error": name, "ErrorMessage": text, "ErrorDetails": {...}}).
    bool ok = false;
    std::string body;
};

class Transport {
public:
    using Completion = std::function<void(TransportReply)>;
    virtual ~Transport() = default;
    // Sends one operation and returns at once; completion runs exactly once, on any thread,
    // possibly before Send returns.
    virtual void Send(std::string operation, std::string requestJson, std::string sessionTicket,
                      Completion completion) = 0;
    // The title id the client speaks for; a transport that crosses a network sends it with every
    // call. Called on the thread that calls Send.
    virtual void SetTitleId(const std::string& /*titleId*/) {}
};

} // namespace backend_client
