// How the client reaches the backend: in process today, over HTTP later.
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
};

} // namespace backend_client
