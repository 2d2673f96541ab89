// Connections on Asio strands: each one moves through idle → header → body → handling →
// writing, and every waiting phase has a deadline of its own. A deadline that passes while a
// request is half read is answered 408; an idle connection is just closed. Nothing a client
// does (or fails to do) keeps a worker: workers only ever run route handlers.
#include "server/HttpServer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Core holds plain and TLS connections in one table through this type, since Connection is a
// template and each stream kind makes a class of its own.
class ConnectionBase {
public:
    virtual ~ConnectionBase() = default;
    // Asks the connection to finish its current request and close; callable from any thread.
    virtual void Drain() = 0;
};

// State shared by the listeners, connections and threads. Members are destroyed in reverse order:
// the listeners and worker pool go before the I/O context their sockets and jobs depend on, and
// the connection table goes after it.
struct HttpServer::Core {
    explicit Core(const ServerSettings& s)
        : settings(s)
        , requestLog(s.requestLog)
        , workers(static_cast<std::size_t>(std::max(1, s.workerThreads)))
        , work(asio::make_work_guard(io))
    {
        std::random_device random;
        // Two random draws fill the high and low halves, so ids from different runs are unlikely
        // to meet even though the count restarts at 1.
        idPrefix = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    }

    std::string NewRequestId()
    {
        // The longest id is 16 digits, a dash and 16 more digits, 34 characters with the
        // terminator. With a prefix of 1a2b the first id is 0000000000001a2b-1.
        char text[40];
        std::snprintf(text, sizeof text, "%016llx-%llx", static_cast<unsigned long long>(idPrefix),
                      static_cast<unsigned long long>(++requestCount));
        return text;
    }

    // The table keeps only a weak pointer, so being registered does not keep a connection alive;
    // its pending handlers do that.
    void Register(ConnectionBase* connection, const std::shared_ptr<ConnectionBase>& owner)
    {
        std::lock_guard lock(connectionsMutex);
        connections.emplace(connection, owner);
    }
    void Unregister(ConnectionBase* connection)
    {
        std::lock_guard lock(connectionsMutex);
        connections.erase(connection);
    }
    void DrainAll()
    {
        // Strong pointers are collected under the lock but used and dropped outside it. Dropping
        // the last one runs the connection's destructor, which calls Unregister and takes the same
        // mutex, so doing that under the lock would deadlock.
        std::vector<std::shared_ptr<ConnectionBase>> alive;
        {
            std::lock_guard lock(connectionsMutex);
            for (auto& [raw, weak] : connections)
                if (auto strong = weak.lock()) alive.push_back(std::move(strong));
        }
        for (auto& connection : alive) connection->Drain();
    }

    const ServerSettings settings;
    RequestLog requestLog;
    // Connections open on every listener, which a shutdown waits to see closed.
    std::atomic<std::int64_t> openConnections{0};
    // Declared before the I/O context, so that connections its handlers still hold can
    // unregister while it is torn down.
    std::mutex connectionsMutex;
    std::unordered_map<ConnectionBase*, std::weak_ptr<ConnectionBase>> connections;
    // Set once by Shutdown and read from the I/O threads: from then on accepted sockets are
    // dropped, replies stop keeping connections alive and no connection waits for another request.
    std::atomic<bool> draining{false};
    std::atomic<std::uint64_t> requestCount{0};
    std::uint64_t idPrefix = 0;
    // Empty while the server speaks plain HTTP. Accept picks the connection's stream type by
    // whether this is set.
    std::optional<ssl::context> tls;
    asio::io_context io;
    asio::thread_pool workers;
    // Keeps io.run() from returning while no operation is pending; Shutdown releases it.
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::vector<std::thread> ioThreads;
    struct Listener;
    // Held by pointer because pending accepts refer to their listener, whose address must not
    // change when the vector grows.
    std::vector<std::unique_ptr<Listener>> listeners;
};

// A listening socket with what its connections serve and count, and the timer that spaces its
// accepts out while the process has no file descriptor to spare.
struct HttpServer::Core::Listener {
    Listener(asio::io_context& io, const Router& r, Metrics& m)
        : acceptor(io)
        , pause(io)
        , router(r)
        , metrics(m)
    {
    }
    tcp::acceptor acceptor;
    asio::steady_timer pause;
    const Router& router;
    Metrics& metrics;
    // The last wait after a failure for lack of resources; zero again after a successful accept.
    std::chrono::milliseconds backoff{0};
};

namespace {

// Decides whether an id sent by the client may be used in the log and echoed in the reply. Up to
// 64 letters, digits, '-', '_' and '.' pass, so spaces, quotes and line breaks cannot get in.
bool SaneRequestId(std::string_view id)
{
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// The last address a trusted balancer appended to X-Forwarded-For, else the peer's own.
std::string ClientAddress(const std::string& peer, const HttpRequest& request, const std::vector<std::string>& trusted)
{
    // The header is believed only when the peer is itself in the trusted list, compared as text;
    // anyone else could write whatever they like in it.
    if (std::find(trusted.begin(), trusted.end(), peer) == trusted.end()) return peer;
    const auto forwarded = request["X-Forwarded-For"];
    if (forwarded.empty()) return peer;
    std::string_view list(forwarded.data(), forwarded.size());
    const auto comma = list.rfind(',');
    std::string_view last = comma == std::string_view::npos ? list : list.substr(comma + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    // With "a, b" the result is "b". An empty last entry, as after a trailing comma, or one over
    // 64 characters falls back to the peer.
    return last.empty() || last.size() > 64 ? peer : std::string(last);
}

// True when the request's Transfer-Encoding is one this server reads: none, or exactly
// `chunked`. Any other (an unknown coding, `chunked` twice or not last) leaves the body's length
// to guesswork, and a guess that differs from a proxy's in front would answer a request hidden
// in the body; so the request is refused and the connection closed.
bool ReadableTransferEncoding(const HttpRequest& request)
{
    int codings = 0;
    bool chunked = false;
    const auto [first, last] = request.equal_range(http::field::transfer_encoding);
    // Codings are counted across repeated header lines as well as within one comma-separated list,
    // so splitting them over two lines gets the same answer.
    for (auto field = first; field != last; ++field) {
        std::string_view list(field->value().data(), field->value().size());
        while (true) {
            const auto comma = list.find(',');
            std::string_view coding = list.substr(0, comma);
            while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
            while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
            // An empty entry counts too: "chunked," gives two codings and is refused, as is "gzip,
            // chunked", while a lone "gzip" fails because it is not chunked.
            ++codings;
            chunked = beast::iequals(coding, "chunked");
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    return codings == 0 || (codings == 1 && chunked);
}

bool ExpectsContinue(const HttpRequest& request)
{
    const auto expect = request[http::field::expect];
    // Version 11 means HTTP/1.1. An older client does not know the interim 100 answer, so its
    // Expect header is ignored.
    return request.version() >= 11 && beast::iequals(std::string_view(expect.data(), expect.size()), "100-continue");
}

// Drain acts on Idle alone, where no request would be lost by cancelling the read, and Closed
// makes a second Close do nothing.
enum class Phase { Handshake, Idle, Header, Body, Handling, Writing, Closed };

// One client connection, serving its requests one after another. Each pending operation holds a
// shared pointer to it, so it is destroyed once the last handler lets go. Its state is touched on
// the stream's strand, except that a blocking route's handler reads request_ and context_ on a
// worker while no read or write is under way.
template <class Stream>
class Connection final : public ConnectionBase, public std::enable_shared_from_this<Connection<Stream>> {
public:
    template <class... StreamArgs>
    Connection(HttpServer::Core& core, const Router& router, Metrics& metrics, std::string peer, StreamArgs&&... streamArgs)
        : core_(core)
        , router_(router)
        , metrics_(metrics)
        , stream_(std::forward<StreamArgs>(streamArgs)...)
        , timer_(stream_.get_executor())
        , peer_(std::move(peer))
    {
        ++core_.openConnections;
        metrics_.ConnectionOpened();
    }

    ~Connection() override
    {
        core_.Unregister(this);
        metrics_.ConnectionClosed();
        // Lowered last, after the table and the metrics have been updated, because Shutdown takes
        // zero to mean that the connections are finished with.
        --core_.openConnections;
    }

    void Start()
    {
        // This cannot happen in the constructor, where shared_from_this has no owner yet. It must
        // also precede the first WaitForRequest: a shutdown then either finds the connection in
        // the table or has already set the flag that WaitForRequest checks.
        core_.Register(this, this->shared_from_this());
        asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
            if constexpr (kTls) self->Handshake();
            else self->WaitForRequest();
        });
    }

    void Drain() override
    {
        // Posted to the strand because the caller may be on another thread and phase_ has no lock.
        asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
            self->draining_ = true;
            // The cancelled read completes with an error and its handler closes the connection. In
            // the other phases draining_ takes effect at the next Reply or WaitForRequest.
            if (self->phase_ == Phase::Idle) self->Socket().cancel();
        });
    }

private:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    tcp::socket& Socket() { return beast::get_lowest_layer(stream_).socket(); }

    // A deadline for the current phase; when it passes the socket's operations are cancelled.
    void Arm(std::chrono::milliseconds after)
    {
        timedOut_ = false;
        // Cancelling a timer cannot recall a handler that is already queued with success. Such a
        // handler finds a newer generation and leaves the operation that followed alone.
        const auto generation = ++generation_;
        timer_.expires_after(after);
        timer_.async_wait([self = this->shared_from_this(), generation](beast::error_code ec) {
            if (ec || generation != self->generation_) return;
            // Only pending operations are cancelled and the socket stays open, so RefuseUnread can
            // still write the 408. The flag is what tells a deadline from a client that left.
            self->timedOut_ = true;
            beast::error_code ignored;
            self->Socket().cancel(ignored);
        });
    }
    // Leaves timedOut_ as it is, since completion handlers disarm first and RefuseUnread reads the
    // flag afterwards; the next Arm resets it.
    void Disarm()
    {
        ++generation_;
        timer_.cancel();
    }

    void Handshake()
    {
        // The plain stream has no async_handshake, so this body must not be compiled for it.
        if constexpr (kTls) {
            phase_ = Phase::Handshake;
            Arm(core_.settings.headerTimeout);
            stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                self->Disarm();
                if (ec) return self->Close();
                self->WaitForRequest();
            });
        }
    }

    void WaitForRequest()
    {
        if (draining_ || core_.draining) return Close();
        // Bytes of a pipelined request may have arrived with the previous one. They are already in
        // the buffer, so waiting on the socket for them could last until the idle deadline.
        if (buffer_.size() > 0) return ReadHeader();
        phase_ = Phase::Idle;
        Arm(core_.settings.idleTimeout);
        // The first bytes are read apart from the header so that silence between requests falls
        // under the idle timeout and ends in a plain close, while a request that has begun falls
        // under the header timeout.
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->Disarm();
                                    if (ec) return self->Close(); // the client left, or stayed idle too long
                                    self->buffer_.commit(n);
                                    self->ReadHeader();
                                });
    }

    void ReadHeader()
    {
        // A parser reads a single message, so each request gets a new one with its limits set
        // again.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(core_.settings.headerLimit));
        parser_->body_limit(core_.settings.bodyLimit);
        phase_ = Phase::Header;
        // One deadline covers the whole header, so a client sending a byte at a time cannot
        // stretch it.
        Arm(core_.settings.headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->Disarm();
            if (ec) return self->RefuseUnread(ec);
            self->Screen();
        });
    }

    // What can be told from the header alone is told before the body is read: a body whose
    // length cannot be known is refused, and a client that waits for leave to send its body
    // gets it (or the refusal it would get after sending) at once.
    void Screen()
    {
        const HttpRequest& header = parser_->get();
        if (!ReadableTransferEncoding(header))
            return RefuseUnreadBody(
                ErrorReply(ErrorCode::InvalidRequest, "The request's Transfer-Encoding is not one this server reads"));
        // When the message is already complete there is no body to give leave for, and ReadBody
        // finishes without needing more input.
        if (!ExpectsContinue(header) || parser_->is_done()) return ReadBody();
        const Router::Found found = router_.Find(header.method(), header.target());
        if (!found.route) return RefuseUnreadBody(found.refusal);
        phase_ = Phase::Writing;
        Arm(core_.settings.writeTimeout);
        // Kept in a member because async_write refers to the message until it completes; a local
        // would be gone by then.
        continue_.emplace(http::status::continue_, 11);
        http::async_write(stream_, *continue_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->Disarm();
            self->continue_.reset();
            if (ec) return self->Close();
            self->ReadBody();
        });
    }

    void ReadBody()
    {
        phase_ = Phase::Body;
        Arm(core_.settings.bodyTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->Disarm();
            if (ec) return self->RefuseUnread(ec);
            self->Dispatch();
        });
    }

    // Answers a request from its header alone and closes: its body, unread, would otherwise be
    // taken for the next request.
    void RefuseUnreadBody(RouteReply refusal)
    {
        started_ = Clock::now();
        // The header is copied so that the request id, the log entry and the check for HEAD see
        // this request. It has to come before the context, whose id is taken from it.
        request_ = parser_->get();
        context_ = RequestContext{NewRequestId(), peer_};
        Reply(std::move(refusal), false);
    }

    // A request that could not be read whole: answer what went wrong, then close.
    void RefuseUnread(beast::error_code ec)
    {
        started_ = Clock::now();
        // Clears the previous request on this connection, which would otherwise lend its id,
        // method and path to this refusal. The header is put back only if it was read whole.
        request_ = {};
        if (parser_ && parser_->is_header_done()) request_ = parser_->get();
        context_ = RequestContext{NewRequestId(), peer_};
        // Checked ahead of the error code, because a passed deadline shows up as
        // operation_aborted, which is closed without an answer further down.
        if (timedOut_)
            return Reply(ErrorReply(ErrorCode::RequestTimeout, "The request did not arrive in time"), false);
        if (ec == http::error::body_limit)
            return Reply(ErrorReply(ErrorCode::RequestTooLarge,
                                    "The request body is over " + std::to_string(core_.settings.bodyLimit) + " bytes"),
                         false);
        if (ec == http::error::header_limit)
            return Reply(ErrorReply(431, ErrorCode::RequestTooLarge, "The request header is too large"), false);
        // The client is gone or the operation was cancelled, so there is nobody to answer.
        if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset
            || ec == asio::error::operation_aborted || ec == ssl::error::stream_truncated)
            return Close();
        // Compares the category and not the code: any parse error of the HTTP library gets this
        // answer, and bad_target merely supplies the category.
        if (ec.category() == http::make_error_code(http::error::bad_target).category())
            return Reply(ErrorReply(ErrorCode::InvalidRequest, "The request is not valid HTTP/1.1"), false);
        Close();
    }

    std::string NewRequestId()
    {
        // Keeps an acceptable id from the sender, so that one call can be followed through the
        // logs on both sides; otherwise the core makes one. Reads request_, which must already be
        // set.
        const auto given = request_["X-Request-Id"];
        if (SaneRequestId(std::string_view(given.data(), given.size()))) return std::string(given);
        return core_.NewRequestId();
    }

    void Dispatch()
    {
        started_ = Clock::now();
        request_ = parser_->release();
        context_ = RequestContext{NewRequestId(), ClientAddress(peer_, request_, core_.settings.trustedProxies)};
        const Router::Found found = router_.Find(request_.method(), request_.target());
        // The body has been read in full here, so a refusal may leave the connection open for the
        // next request.
        if (!found.route) return Reply(found.refusal, request_.keep_alive());
        operation_ = found.route->operation;
        // No deadline runs during this phase: how long a handler takes is up to the route.
        phase_ = Phase::Handling;
        const bool keepAlive = request_.keep_alive();
        // The lambda holds the connection while the handler runs. The route is held by pointer,
        // which requires the router to outlive the server.
        auto run = [self = this->shared_from_this(), route = found.route, keepAlive]() mutable {
            RouteReply reply;
            try {
                reply = route->handler(self->request_, self->context_);
            } catch (const std::exception&) {
                reply = ErrorReply(ErrorCode::InternalError, "The server could not complete the call");
            }
            // A route that does not block has run on the strand already and can reply directly.
            // Otherwise this is a worker thread, and the reply has to go back to the strand before
            // it touches the stream or the timer.
            if (!route->blocking) return self->Reply(std::move(reply), keepAlive);
            // The connection moves into the reply's handler: a route's own pool destroys this job
            // on its thread later, perhaps after the server is gone, and it must hold nothing then.
            auto executor = self->stream_.get_executor();
            // The executor was copied beforehand because this capture empties self.
            asio::post(executor, [self = std::move(self), reply = std::move(reply), keepAlive]() mutable {
                self->Reply(std::move(reply), keepAlive);
            });
        };
        // Non-blocking handlers run right here on an I/O thread, so one that waits would hold up
        // other connections. Blocking ones go to the route's own pool if it has one, else to the
        // shared workers.
        if (!found.route->blocking) return run();
        if (!found.route->pool) return asio::post(core_.workers, std::move(run));
        // On refusal the job has been moved away and dropped, so the answer is made here from the
        // local keepAlive. The sign-in route, with 2 threads and 8 places, gets here when a call
        // finds those places taken.
        if (!found.route->pool->TryPost(std::move(run))) {
            RouteReply busy = ErrorReply(ErrorCode::ServiceBusy, "Too many calls of this kind are waiting; try again shortly");
            busy.headers.emplace_back("Retry-After", std::to_string(found.route->pool->retryAfterSeconds()));
            Reply(std::move(busy), keepAlive);
        }
    }

    // Sends every final answer, refusals included, after logging and counting it, so a reply whose
    // write fails is still counted. Must run on the strand with request_, context_ and started_
    // set.
    void Reply(RouteReply reply, bool keepAlive)
    {
        keepAlive = keepAlive && !draining_ && !core_.draining;
        const auto latency = Clock::now() - started_;
        // A view into request_. The query is cut off before logging: "/a?b=1" is logged as "/a".
        const std::string_view path = std::string_view(request_.target().data(), request_.target().size());
        const std::string_view operation = operation_.empty() ? std::string_view("none") : std::string_view(operation_);
        const bool logged = core_.requestLog.Write(RequestLogEntry{context_.requestId, context_.clientAddress,
                                               std::string_view(request_.method_string().data(), request_.method_string().size()),
                                               path.substr(0, path.find('?')), operation, reply.status, reply.errorCode,
                                               latency});
        if (!logged) metrics_.LogLineDropped();
        metrics_.RecordRequest(operation, reply.status, reply.errorCode, latency);

        response_.emplace();
        response_->version(11);
        response_->result(reply.status);
        response_->set(http::field::content_type, reply.contentType);
        response_->set("X-Request-Id", context_.requestId);
        for (const auto& [name, value] : router_.headersOfEveryReply()) response_->set(name, value);
        // Set after the router's headers, so a reply's own header replaces a common one of the
        // same name.
        for (const auto& [name, value] : reply.headers) response_->set(name, value);
        response_->body() = std::move(reply.body);
        response_->keep_alive(keepAlive);
        // Computes Content-Length from the body, so it must come before the body is cleared for
        // HEAD.
        response_->prepare_payload();
        // An answer to HEAD says how long the body would be and leaves it out.
        if (request_.method() == http::verb::head) response_->body().clear();
        // Waits until here because the view named operation points into it. Left set, it would put
        // a later refusal on this connection under this route's name.
        operation_.clear();

        phase_ = Phase::Writing;
        Arm(core_.settings.writeTimeout);
        http::async_write(stream_, *response_, [self = this->shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
            self->Disarm();
            self->response_.reset();
            if (ec || !keepAlive) return self->Close();
            self->WaitForRequest();
        });
    }

    void Close()
    {
        if (phase_ == Phase::Closed) return;
        phase_ = Phase::Closed;
        // Also ends the pending timer wait, whose handler would otherwise keep the connection
        // alive until the deadline.
        Disarm();
        beast::error_code ignored;
        Socket().shutdown(tcp::socket::shutdown_both, ignored);
        Socket().close(ignored);
    }

    HttpServer::Core& core_;
    const Router& router_;
    Metrics& metrics_;
    Stream stream_;
    asio::steady_timer timer_;
    std::string peer_;
    // Lives as long as the connection and not just one request, because it may already hold the
    // start of the next one.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;
    std::optional<http::response<http::string_body>> response_;
    std::optional<http::response<http::empty_body>> continue_;
    RequestContext context_;
    std::string operation_;
    Clock::time_point started_;
    Phase phase_ = Phase::Handshake;
    std::uint64_t generation_ = 0;
    bool timedOut_ = false;
    bool draining_ = false;
};

// Out of file descriptors (or kernel memory) the pending connection stays queued and every
// accept fails at once: accepting again straight away would spin. Wait, doubling up to a second,
// until a connection closes and frees one.
bool OutOfResources(const beast::error_code& ec)
{
    // The numbers below mean something only in the system category; an error of another category
    // could carry the same value.
    if (ec.category() != asio::error::get_system_category()) return false;
    const int code = ec.value();
    return code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM;
}

// Keeps one accept pending per listener by calling itself from each completion. Every socket gets
// a strand of its own, so connections run side by side on the I/O threads while the handlers of
// one never overlap.
void Accept(HttpServer::Core& core, HttpServer::Core::Listener& listener)
{
    listener.acceptor.async_accept(asio::make_strand(core.io), [&core, &listener](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !listener.acceptor.is_open()) return;
        if (ec) {
            listener.metrics.AcceptFailed();
            if (OutOfResources(ec)) {
                // From zero the waits run 10, 20, 40, 80, 160, 320, 640 and then 1000
                // milliseconds. The lower bound is what gets the doubling started.
                listener.backoff = std::clamp(listener.backoff * 2, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
                listener.pause.expires_after(listener.backoff);
                listener.pause.async_wait([&core, &listener](beast::error_code waited) {
                    if (!waited && listener.acceptor.is_open()) Accept(core, listener);
                });
                return;
            }
        } else if (!core.draining) {
            listener.backoff = std::chrono::milliseconds(0);
            beast::error_code peerError;
            const auto endpoint = socket.remote_endpoint(peerError);
            // The client may have left between connecting and this call; the connection still
            // starts, and its first read finds out.
            std::string peer = peerError ? std::string("unknown") : endpoint.address().to_string();
            socket.set_option(tcp::no_delay(true), peerError);
            if (core.tls) {
                std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
                    core, listener.router, listener.metrics, std::move(peer), std::move(socket), *core.tls)
                    ->Start();
            } else {
                std::make_shared<Connection<beast::tcp_stream>>(core, listener.router, listener.metrics, std::move(peer),
                                                                std::move(socket))
                    ->Start();
            }
        }
        Accept(core, listener);
    });
}

} // namespace

HttpServer::HttpServer(const ServerSettings& settings)
    : core_(std::make_unique<Core>(settings))
{
}

HttpServer::~HttpServer()
{
    // No threads means that Start was not called or Shutdown has already run, so there is nothing
    // left to join.
    if (!core_->ioThreads.empty()) Shutdown(std::chrono::milliseconds(0));
}

const std::atomic<bool>& HttpServer::draining() const { return core_->draining; }

// Call this before Start, once for each port, as the list of listeners has no lock. The router and
// metrics are kept by reference. Failures come back as nullopt with the text in error, not as
// exceptions.
std::optional<std::uint16_t> HttpServer::Listen(const std::string& address, std::uint16_t port, const Router& router,
                                                Metrics& metrics, std::string* error)
{
    try {
        const ServerSettings& s = core_->settings;
        // The first listener loads the certificate and later ones share it. The context is stored
        // only once both files have loaded, so a failure leaves none behind.
        if (!s.tlsCertificateFile.empty() && !core_->tls) {
            ssl::context tls(ssl::context::tls_server);
            tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3
                            | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
            tls.use_certificate_chain_file(s.tlsCertificateFile);
            tls.use_private_key_file(s.tlsKeyFile, ssl::context::pem);
            core_->tls.emplace(std::move(tls));
        }
        auto listener = std::make_unique<Core::Listener>(core_->io, router, metrics);
        tcp::acceptor& acceptor = listener->acceptor;
        const tcp::endpoint endpoint(asio::ip::make_address(address), port);
        acceptor.open(endpoint.protocol());
        // Lets a restarted server bind while old connections on the port are still in TIME_WAIT.
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
        // Asked of the socket because port 0 lets the system choose; the caller gets the real
        // number.
        const std::uint16_t bound = acceptor.local_endpoint().port();
        Accept(*core_, *listener);
        core_->listeners.push_back(std::move(listener));
        return bound;
    } catch (const std::exception& e) {
        if (error) *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + e.what();
        return std::nullopt;
    }
}

void HttpServer::Start()
{
    for (int i = 0; i < std::max(1, core_->settings.ioThreads); ++i)
        core_->ioThreads.emplace_back([core = core_.get()] { core->io.run(); });
}

void HttpServer::Shutdown(std::chrono::milliseconds deadline)
{
    Core& core = *core_;
    // Has to be set before DrainAll, so that a connection registering too late for that pass sees
    // the flag in WaitForRequest.
    core.draining = true;
    asio::post(core.io, [&core] {
        for (auto& listener : core.listeners) {
            beast::error_code ignored;
            listener->acceptor.close(ignored);
            listener->pause.cancel();
        }
    });
    core.DrainAll();
    const auto until = Clock::now() + deadline;
    // Returns early once the last connection is gone. With a deadline of zero the loop does not
    // sleep at all.
    while (core.openConnections > 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    core.work.reset();
    // Handlers still queued will not run; connections they hold are released when the I/O context
    // is destroyed.
    core.io.stop();
    for (auto& thread : core.ioThreads) thread.join();
    // An empty list tells the destructor that the shutdown is done.
    core.ioThreads.clear();
    core.workers.stop();
    // A handler already running on a worker is waited for even past the deadline, while jobs still
    // queued are abandoned.
    core.workers.join();
}

} // namespace server
