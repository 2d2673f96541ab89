// The HTTP transport against a server that answers out of the ordinary: interim answers before
// the real one, and more answers than it was asked for. A call gets its own answer, and a
// connection left with bytes nobody asked for is never used again.
#include "backend_client/HttpTransport.h"

#include <functional>
#include <future>
#include <string>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

namespace backend_client {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// A server on loopback that reads each request (its header and Content-Length body) and writes
// whatever the script gives for it, by connection and request number, one connection at a time.
class ScriptedServer {
public:
    using Script = std::function<std::string(int connection, int request)>;

    explicit ScriptedServer(Script script)
        : script_(std::move(script))
        , acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
        , port_(acceptor_.local_endpoint().port())
    {
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedServer()
    {
        stopping_ = true;
        // Wakes the accept so the thread sees it (the transport, gone first, closed its connections).
        boost::system::error_code ignored;
        tcp::socket poke(io_);
        poke.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), ignored);
        poke.close(ignored);
        thread_.join();
    }
    std::uint16_t port() const { return port_; }
    int connections() const { return connections_; }

private:
    void Serve()
    {
        for (int connection = 0; !stopping_; ++connection) {
            tcp::socket socket(io_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec || stopping_) return;
            ++connections_;
            asio::streambuf input;
            for (int request = 0;; ++request) {
                const std::size_t headerEnd = asio::read_until(socket, input, "\r\n\r\n", ec);
                if (ec) break;
                std::string header(asio::buffers_begin(input.data()), asio::buffers_begin(input.data()) + headerEnd);
                input.consume(headerEnd);
                const auto length = header.find("Content-Length: ");
                const std::size_t bodySize = length == std::string::npos ? 0 : std::stoul(header.substr(length + 16));
                if (input.size() < bodySize) asio::read(socket, input, asio::transfer_exactly(bodySize - input.size()), ec);
                if (ec) break;
                input.consume(bodySize);
                asio::write(socket, asio::buffer(script_(connection, request)), ec);
                if (ec) break;
            }
        }
    }

    Script script_;
    asio::io_context io_;
    tcp::acceptor acceptor_;
    const std::uint16_t port_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
};

std::string Answer(unsigned status, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Tagged(int connection, int request)
{
    return R"({"connection":)" + std::to_string(connection) + R"(,"request":)" + std::to_string(request) + "}";
}

TransportReply SendAndWait(HttpTransport& transport, const std::string& operation)
{
    std::promise<TransportReply> reply;
    transport.Send(operation, "{}", "ticket", [&](TransportReply r) { reply.set_value(std::move(r)); });
    return reply.get_future().get();
}

std::unique_ptr<HttpTransport> TransportTo(std::uint16_t port)
{
    HttpTransportOptions options;
    options.url = *ParseBackendUrl("http://127.0.0.1:" + std::to_string(port), nullptr);
    options.backoff = std::chrono::milliseconds(5);
    options.attemptTimeout = std::chrono::milliseconds(2000);
    return HttpTransport::Create(options, nullptr);
}

TEST(HttpTransportFraming, ReadsPastInterimAnswersToTheRealOne)
{
    ScriptedServer server([](int connection, int request) {
        return std::string("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </x>\r\n\r\n")
            + Answer(200, Tagged(connection, request));
    });
    auto transport = TransportTo(server.port());
    const auto first = SendAndWait(*transport, "GetUserInventory");
    EXPECT_TRUE(first.ok) << first.body;
    EXPECT_EQ(first.body, Tagged(0, 0));
    // The connection is in step, so the next call rides on it and gets its own answer.
    const auto second = SendAndWait(*transport, "GetUserInventory");
    EXPECT_TRUE(second.ok) << second.body;
    EXPECT_EQ(second.body, Tagged(0, 1));
}

TEST(HttpTransportFraming, NeverReusesAConnectionThatCarriedMoreThanItsAnswer)
{
    // The first connection answers its first request twice; every other answer is its own.
    ScriptedServer server([](int connection, int request) {
        if (connection == 0 && request == 0) return Answer(200, Tagged(0, 0)) + Answer(200, R"({"stale":true})");
        return Answer(200, Tagged(connection, request));
    });
    auto transport = TransportTo(server.port());
    EXPECT_EQ(SendAndWait(*transport, "GetUserInventory").body, Tagged(0, 0));
    const auto next = SendAndWait(*transport, "GetUserInventory");
    EXPECT_TRUE(next.ok) << next.body;
    EXPECT_EQ(next.body, Tagged(1, 0));
    EXPECT_EQ(server.connections(), 2);
}

} // namespace
} // namespace backend_client
