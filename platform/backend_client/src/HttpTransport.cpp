// One network thread runs every call as a chain of Asio steps: take a kept-alive connection
// (or connect, and shake hands for TLS), write, read, hand the connection back. Each attempt
// has a deadline; a failed attempt of a call that is safe to repeat waits a jittered,
// doubling backoff and goes again, on a fresh connection.
#include "backend_client/HttpTransport.h"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <nlohmann/json.hpp>

#include "backend_client/BackendError.h"
#include "protocol/Envelope.h"
#include "protocol/Operations.h"

namespace backend_client {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Decides whether a call may go out more than once. An operation missing from the protocol's table
// counts as unsafe. One that is neither Never nor Safe depends on its request carrying an
// idempotency key.
bool SafeToRepeat(std::string_view operation, std::string_view requestJson)
{
    const protocol::Operation* traits = protocol::FindOperation(operation);
    if (!traits || traits->repeat == protocol::Repeat::Never) return false;
    if (traits->repeat == protocol::Repeat::Safe) return true;
    // A purchase charges the wallet: only a repeat the service can recognise is safe.
    const auto json = nlohmann::json::parse(requestJson, nullptr, false);
    // Parsing runs with exceptions off, so malformed JSON yields a discarded value, which is not
    // an object, and the call is sent once at most.
    if (!json.is_object()) return false;
    const auto key = json.find(protocol::field::IdempotencyKey);
    return key != json.end() && key->is_string() && !key->get<std::string>().empty();
}

namespace {

// Tells the service's own refusal from, say, a proxy's HTML page: text that is not JSON parses to
// a discarded value and fails the object test instead of throwing.
bool IsErrorDocument(const std::string& body)
{
    const auto json = nlohmann::json::parse(body, nullptr, false);
    return json.is_object() && json.contains(protocol::field::Error) && json[protocol::field::Error].is_string();
}

// A connection to the backend, plain or TLS.
struct Link {
    explicit Link(asio::io_context& io)
        : plain(io)
    {
    }
    Link(asio::io_context& io, ssl::context& tls)
        : plain(io)
        , secure(std::in_place, beast::tcp_stream(io), tls)
    {
    }
    // Deadlines and socket calls belong to the TCP layer, which sits under the TLS stream when
    // there is one.
    beast::tcp_stream& Lowest() { return secure ? beast::get_lowest_layer(*secure) : plain; }
    template <class Step>
    void With(Step&& step)
    {
        // The two streams have different types, so step must be a generic callable; it is compiled
        // for both and the choice is made at run time.
        if (secure) step(*secure);
        else step(plain);
    }
    // True when bytes have come that no answer read yet.
    bool Unread()
    {
        beast::error_code ec;
        // Bytes can wait in three places: read ahead into buffer, still in the socket, or already
        // decrypted inside OpenSSL. A failing available() sets ec and also counts as unread, so a
        // broken socket is not reused. A plain connection the server closed quietly has no bytes
        // and passes, so a later write or read may still fail.
        return buffer.size() > 0 || Lowest().socket().available(ec) > 0 || ec
            || (secure && SSL_pending(secure->native_handle()) > 0);
    }
    // Closing also makes operations pending on the socket complete with an error, which Abort
    // relies on. Errors are ignored because the peer may already be gone.
    void Close()
    {
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Lowest().socket().close(ignored);
    }

    beast::tcp_stream plain; // unused when secure is set
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
    // Lives with the connection, not the call, because a read may take in more bytes than the
    // answer it was for.
    beast::flat_buffer buffer;
};

} // namespace

// State shared by the transport and its calls. Apart from the title id, which has its own mutex,
// what changes after Create belongs to the network thread, so new code that touches it must be
// posted to io.
struct HttpTransport::Impl : std::enable_shared_from_this<HttpTransport::Impl> {
    explicit Impl(HttpTransportOptions o)
        : options(std::move(o))
        , resolver(io)
        , work(asio::make_work_guard(io))
        , random(std::random_device{}())
    {
    }

    struct Call;

    HttpTransportOptions options;
    // Declared ahead of the resolver, guard, links and calls, which are built on it and so must be
    // destroyed before it.
    asio::io_context io;
    std::optional<ssl::context> tls;
    tcp::resolver resolver;
    // Keeps io.run() from returning while no call is under way; the destructor releases it so the
    // thread can end.
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
    std::mt19937 random;
    std::mutex titleMutex;
    std::string titleId;
    // Owned by the network thread only.
    std::deque<std::unique_ptr<Link>> idle;
    // Lets shutdown reach the calls under way. A call joins before its first attempt and leaves in
    // Finish.
    std::set<std::shared_ptr<Call>> running;
    bool stopping = false;

    std::unique_ptr<Link> NewLink() { return tls ? std::make_unique<Link>(io, *tls) : std::make_unique<Link>(io); }

    void KeepIdle(std::unique_ptr<Link> link)
    {
        if (stopping || idle.size() >= options.maxIdleConnections) return link->Close();
        idle.push_back(std::move(link));
    }

    std::chrono::milliseconds Backoff(int attempt)
    {
        // Attempts count from 1, so a 200 ms backoff has a base of 200, 400, then 800 ms, and the
        // jitter spreads that last one over 400 to 1200 ms. The exponent stops at 10, a factor of
        // 1024, which keeps the shift in range.
        const double base = static_cast<double>(options.backoff.count()) * double(1u << std::min(attempt - 1, 10));
        std::uniform_real_distribution<double> jitter(0.5, 1.5);
        return std::chrono::milliseconds(static_cast<long long>(base * jitter(random)));
    }
};

// One call through all its attempts. Pending handlers hold a shared pointer to it, so it outlives
// whatever it waits on. The steps run on the network thread and end in Finish.
struct HttpTransport::Impl::Call : std::enable_shared_from_this<Call> {
    Call(Impl& impl, std::string operation, std::string body, std::string ticket, std::string titleId, Completion done)
        : impl(impl)
        , operation(std::move(operation))
        , safe(SafeToRepeat(this->operation, body))
        , timer(impl.io)
        , completion(std::move(done))
    {
        // The request is built once and sent unchanged on a repeat, so the ticket, title id and
        // any idempotency key stay the same across attempts.
        request.version(11);
        request.method(http::verb::post);
        request.target(impl.options.url.pathPrefix + std::string(protocol::kRoutePrefix) + this->operation);
        request.set(http::field::host, impl.options.url.host);
        request.set(http::field::content_type, "application/json");
        request.set(http::field::accept, "application/json");
        request.set(protocol::kTitleIdHeader, titleId);
        if (!ticket.empty()) request.set(protocol::kSessionTicketHeader, ticket);
        request.keep_alive(true);
        request.body() = std::move(body);
        // Sets the content length from the body, so it has to come after the body is in place.
        request.prepare_payload();
    }

    void Attempt()
    {
        // Also the way out for a call whose backoff was cut short by shutdown.
        if (impl.stopping) return Finish(false, ErrorDocument(BackendErrorCode::ConnectionError, "The backend client is shutting down"));
        ++attempt;
        // A new response for this attempt, so nothing half-read by a failed one is left in it.
        response.emplace();
        // A call that must not be repeated never rides on a connection the server may have closed.
        while (safe && !impl.idle.empty()) {
            // Takes the connection returned longest ago, since KeepIdle adds at the back.
            link = std::move(impl.idle.front());
            impl.idle.pop_front();
            // Bytes that came while it idled belong to no call: such a connection is out of step.
            if (link->Unread()) {
                link->Close();
                link.reset();
                continue;
            }
            link->Lowest().expires_after(impl.options.attemptTimeout);
            return Write();
        }
        Connect();
    }

    void Connect()
    {
        link = impl.NewLink();
        const BackendUrl& url = impl.options.url;
        impl.resolver.async_resolve(url.host, std::to_string(url.port),
                                    [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type endpoints) {
                                        if (ec) return self->Failed("cannot resolve the backend's host", ec);
                                        // Starts once the name is resolved and covers both the TCP
                                        // connect and the TLS handshake, since the deadline is not
                                        // moved again until the handshake is done.
                                        self->link->Lowest().expires_after(self->impl.options.connectTimeout);
                                        self->link->Lowest().async_connect(
                                            endpoints, [self](beast::error_code ec, const tcp::endpoint&) {
                                                if (ec) return self->Failed("cannot connect to the backend", ec);
                                                self->Handshake();
                                            });
                                    });
    }

    void Handshake()
    {
        if (!link->secure) {
            // From here one deadline covers writing the request and reading the answer, interim
            // answers included.
            link->Lowest().expires_after(impl.options.attemptTimeout);
            return Write();
        }
        const std::string& host = impl.options.url.host;
        // The name the certificate must carry, sent as SNI and checked against it.
        SSL_set_tlsext_host_name(link->secure->native_handle(), host.c_str());
        link->secure->set_verify_mode(ssl::verify_peer);
        // verify_peer checks the chain of authorities; this callback adds the check that the
        // certificate was issued for this host. Without it, a valid certificate for another name
        // would pass.
        link->secure->set_verify_callback(ssl::host_name_verification(host));
        link->secure->async_handshake(ssl::stream_base::client, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Failed("the backend's TLS handshake failed", ec);
            self->link->Lowest().expires_after(self->impl.options.attemptTimeout);
            self->Write();
        });
    }

    void Write()
    {
        link->With([self = shared_from_this()](auto& stream) {
            http::async_write(stream, self->request, [self](beast::error_code ec, std::size_t) {
                if (ec) return self->Failed("the request could not be sent", ec);
                self->Read();
            });
        });
    }

    void Read()
    {
        link->With([self = shared_from_this()](auto& stream) {
            http::async_read(stream, self->link->buffer, *self->response, [self](beast::error_code ec, std::size_t) {
                if (ec) return self->Failed("no answer came from the backend", ec);
                // An interim answer (100 Continue, 103 Early Hints) comes before the real one.
                const unsigned status = self->response->result_int();
                // 101 is left out because it ends the HTTP exchange: no further answer would
                // follow it. The buffer is kept for the next read, as it may already hold the
                // start of the real answer.
                if (status >= 100 && status < 200 && status != 101) {
                    self->response.emplace();
                    return self->Read();
                }
                self->Answered();
            });
        });
    }

    void Answered()
    {
        const unsigned status = response->result_int();
        std::string body = std::move(response->body());
        // A connection with bytes left after the answer is out of step: the next call on it
        // would read them as its own answer.
        if (response->keep_alive() && !link->Unread()) {
            // Lifts the finished attempt's deadline from the idle connection; the next call to
            // take it sets its own.
            link->Lowest().expires_never();
            impl.KeepIdle(std::move(link));
        } else {
            link->Close();
        }
        link.reset();
        if (status >= 200 && status < 300) return Finish(true, std::move(body));

        // Busy or briefly away (a balancer between servers, a server restarting): try again. A
        // 429 is a wait only when it says how long; without Retry-After it is the service's own
        // refusal (too many wrong recovery codes), which trying again would only prolong.
        const bool sheddingLoad = status == 429 && response->count(http::field::retry_after) > 0;
        const bool transient = status == 502 || status == 503 || status == 504 || sheddingLoad;
        // With maxAttempts 3, attempts 1 and 2 may be followed by a wait, and the third refusal
        // goes to the caller.
        if (transient && safe && attempt < impl.options.maxAttempts) {
            auto wait = impl.Backoff(attempt);
            if (status == 429) {
                // Read as whole seconds. A Retry-After written as a date starts with a letter, so
                // atoi gives 0 and the backoff alone decides.
                const auto retryAfter = std::chrono::seconds(std::atoi(std::string((*response)[http::field::retry_after]).c_str()));
                // A wait longer than the limit is not shortened: the caller gets the refusal now.
                if (retryAfter > impl.options.maxRetryAfter) return Finish(false, Refusal(status, std::move(body)));
                // The longer wait wins: Retry-After 2 against a 300 ms backoff waits 2000 ms.
                wait = std::max(wait, std::chrono::duration_cast<std::chrono::milliseconds>(retryAfter));
            }
            return Later(wait);
        }
        Finish(false, Refusal(status, std::move(body)));
    }

    // The server's own error document, or one made for a status that came without one.
    static std::string Refusal(unsigned status, std::string body)
    {
        if (IsErrorDocument(body)) return body;
        // A 503 with an HTML page becomes ServiceUnavailable; a 404 without an error document
        // becomes InternalError with the text "The backend answered HTTP 404".
        const bool unavailable = status == 502 || status == 503 || status == 504;
        return ErrorDocument(unavailable ? BackendErrorCode::ServiceUnavailable : BackendErrorCode::InternalError,
                             "The backend answered HTTP " + std::to_string(status));
    }

    // Errors from resolving, connecting, the handshake, writing and reading all end here, as do
    // passed deadlines and closes made by Abort. The connection is dropped because its state is
    // unknown.
    void Failed(const char* what, beast::error_code ec)
    {
        if (link) link->Close();
        link.reset();
        const std::string why = std::string(what) + " (" + ec.message() + ")";
        if (!impl.stopping && safe && attempt < impl.options.maxAttempts) return Later(impl.Backoff(attempt));
        Finish(false, ErrorDocument(BackendErrorCode::ConnectionError, "The backend could not be reached: " + why));
    }

    void Later(std::chrono::milliseconds wait)
    {
        timer.expires_after(wait);
        // The error code is ignored on purpose: a cancelled timer must still run Attempt, which
        // sees stopping and finishes the call.
        timer.async_wait([self = shared_from_this()](beast::error_code) { self->Attempt(); });
    }

    void Finish(bool ok, std::string body)
    {
        // An empty completion means the call has already finished, so a second Finish does
        // nothing.
        if (!completion) return;
        auto done = std::move(completion);
        completion = nullptr;
        // Leaves the set before the completion runs. The caller's own shared pointer keeps this
        // object alive through the erase.
        impl.running.erase(shared_from_this());
        done(TransportReply{ok, std::move(body)});
    }

    // Stops whatever the call waits on; its handler then finishes it.
    void Abort()
    {
        timer.cancel();
        if (link) link->Close();
    }

    // A plain reference, valid because the transport's destructor joins the network thread and
    // finishes the remaining calls before it lets go of Impl.
    Impl& impl;
    std::string operation;
    // Must stay declared after operation, which its initialiser reads. The body is still whole
    // then; it moves into the request later.
    const bool safe;
    http::request<http::string_body> request;
    std::optional<http::response<http::string_body>> response;
    std::unique_ptr<Link> link;
    asio::steady_timer timer;
    Completion completion;
    int attempt = 0;
};

// TLS is set up before the thread starts, so the network thread can read the context without a
// lock. Certificate trouble arrives as an exception and leaves as null with a message.
std::unique_ptr<HttpTransport> HttpTransport::Create(HttpTransportOptions options, std::string* error)
{
    auto impl = std::make_shared<Impl>(std::move(options));
    if (impl->options.url.tls) {
        try {
            ssl::context tls(ssl::context::tls_client);
            tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3
                            | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
            if (impl->options.caFile.empty()) tls.set_default_verify_paths();
            else tls.load_verify_file(impl->options.caFile);
            tls.set_verify_mode(ssl::verify_peer);
            impl->tls.emplace(std::move(tls));
        } catch (const std::exception& e) {
            if (error) *error = "the backend's certificate authorities cannot be used: " + std::string(e.what());
            return nullptr;
        }
    }
    // Started after the null return above, because destroying Impl with a joinable thread would
    // terminate the process.
    impl->thread = std::thread([raw = impl.get()] { raw->io.run(); });
    return std::unique_ptr<HttpTransport>(new HttpTransport(std::move(impl)));
}

HttpTransport::HttpTransport(std::shared_ptr<Impl> impl)
    : impl_(std::move(impl))
{
}

HttpTransport::~HttpTransport()
{
    // Posted because the idle connections, the running set and stopping belong to the network
    // thread. Calls posted earlier have started by then and are aborted; the aborted handlers then
    // finish them.
    asio::post(impl_->io, [impl = impl_.get()] {
        impl->stopping = true;
        for (auto& link : impl->idle) link->Close();
        impl->idle.clear();
        impl->resolver.cancel();
        const auto running = impl->running;
        for (const auto& call : running) call->Abort();
    });
    impl_->work.reset();
    // Waits for the remaining handlers to drain. The transport must therefore not be destroyed
    // from a completion, which would have the network thread join itself.
    impl_->thread.join();
    // Calls that were still waiting to start never will: tell their callers.
    for (const auto& call : std::set(impl_->running))
        call->Finish(false, ErrorDocument(BackendErrorCode::ConnectionError, "The backend client is shutting down"));
}

void HttpTransport::SetTitleId(const std::string& titleId)
{
    std::lock_guard lock(impl_->titleMutex);
    // Send copies the title id into its call, so a change does not touch calls already sent.
    impl_->titleId = titleId;
}

void HttpTransport::Send(std::string operation, std::string requestJson, std::string sessionTicket, Completion completion)
{
    std::string titleId;
    {
        std::lock_guard lock(impl_->titleMutex);
        titleId = impl_->titleId;
    }
    // Built on the caller's thread, including the check for a safe repeat; the network is first
    // touched in the posted step.
    auto call = std::make_shared<Impl::Call>(*impl_, std::move(operation), std::move(requestJson), std::move(sessionTicket),
                                             std::move(titleId), std::move(completion));
    asio::post(impl_->io, [impl = impl_.get(), call] {
        // Must precede Attempt, which can finish the call at once: inserted afterwards, a finished
        // call would stay in the set.
        impl->running.insert(call);
        call->Attempt();
    });
}

} // namespace backend_client
