// The embedded transport: the backend service runs in this process, each call on a worker
// thread of the transport's own, and completes from there.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "backend_client/Transport.h"

namespace backend {
class Service;
}

namespace backend_client {

class InProcessTransport final : public Transport {
public:
    explicit InProcessTransport(std::unique_ptr<backend::Service> service);
    // Finishes the calls already sent, then stops the worker.
    ~InProcessTransport() override;

    void Send(std::string operation, std::string requestJson, std::string sessionTicket,
              Completion completion) override;
    // Calls sent from now on are made under this title.
    void SetTitleId(const std::string& titleId) override;

    // Blocks until every call sent so far has completed (tests and benchmarks).
    void WaitIdle();
    backend::Service& service() { return *service_; }

private:
    struct Call {
        std::string operation;
        std::string requestJson;
        std::string sessionTicket;
        std::string titleId;
        Completion completion;
    };
    void Run();

    std::unique_ptr<backend::Service> service_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Call> calls_;
    std::string titleId_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace backend_client
