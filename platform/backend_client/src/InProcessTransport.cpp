// One worker thread per transport: calls run in the order sent, off the main thread.
#include "backend_client/InProcessTransport.h"

#include "backend/Service.h"

namespace backend_client {

// The worker can enter Run before this constructor returns, so the members Run uses have to be
// constructed before worker_. The declaration order in the class decides that, not the order of
// this list.
InProcessTransport::InProcessTransport(std::unique_ptr<backend::Service> service)
    : service_(std::move(service))
    , worker_([this] { Run(); })
{
}

// Run returns only once the queue is empty, so join waits for the calls still queued and their
// completions. Destroying the transport from a completion would make the worker join itself.
InProcessTransport::~InProcessTransport()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void InProcessTransport::Send(std::string operation, std::string requestJson, std::string sessionTicket,
                              Completion completion)
{
    {
        std::lock_guard lock(mutex_);
        // The title id current at this moment goes with the call, so a later SetTitleId leaves
        // calls already queued as they were.
        calls_.push_back(
            Call{std::move(operation), std::move(requestJson), std::move(sessionTicket), titleId_, std::move(completion)});
    }
    wake_.notify_one();
}

void InProcessTransport::SetTitleId(const std::string& titleId)
{
    std::lock_guard lock(mutex_);
    titleId_ = titleId;
}

void InProcessTransport::WaitIdle()
{
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the call being handled has already left it, and running_
    // stands for that one until its completion returns. A completion that waited here would
    // therefore never wake.
    idle_.wait(lock, [&] { return calls_.empty() && !running_; });
}

void InProcessTransport::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !calls_.empty(); });
        if (calls_.empty()) return; // stopping, and nothing left to finish
        Call call = std::move(calls_.front());
        calls_.pop_front();
        running_ = true;
        // Handling and completing without the lock lets other threads queue calls meanwhile, and
        // lets a completion call Send without deadlock.
        lock.unlock();
        const backend::Response response = service_
            ? service_->Handle(call.operation, call.requestJson, call.sessionTicket, backend::CallOrigin{call.titleId, {}})
            : backend::Response::Failure(backend::ServiceError{backend::BackendErrorCode::ServiceUnavailable,
                                                               "The embedded backend did not start", {}, {}});
        if (call.completion) call.completion(TransportReply{response.ok(), response.Body()});
        lock.lock();
        running_ = false;
        if (calls_.empty()) idle_.notify_all();
    }
}

} // namespace backend_client
