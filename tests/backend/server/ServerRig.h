// A server on loopback over a fresh database, and a small blocking HTTP client to talk to it,
// byte by byte when a test wants a slow client.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures/ServiceFixture.h"
#include "protocol/Envelope.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/Router.h"
#include "server/ServerSettings.h"
#include "server/ServiceRoutes.h"
#include "tests/support/TempDirectory.h"

namespace server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Post sends this id by default and QuickSettings lists it in titleIds, so a plain request from a
// test matches the settings.
inline constexpr const char* kTitleId = "ZA01";

// A status of 0 means that no complete response was read: Receive fills in status and body only
// after a successful read.
struct HttpReply {
    unsigned status = 0;
    std::string body;
    http::response<http::string_body> message;
    // With exceptions turned off, a malformed or empty body parses to a discarded value instead of
    // throwing, and is_object() is false for it.
    nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
    std::string Error() const
    {
        // An empty result covers a body that is not JSON, one that is not an object and one
        // without the field.
        const auto j = Json();
        return j.is_object() && j.contains("Error") ? j["Error"].get<std::string>() : std::string();
    }
    // A header that is absent reads as an empty string, the same as one sent empty.
    std::string Header(std::string_view name) const { return std::string(message[name]); }
};

// A blocking client connection (plain TCP) with a receive timeout, so no test can hang.
class RawClient {
public:
    explicit RawClient(std::uint16_t port)
        : socket_(io_)
    {
        socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        timeval tv{5, 0};
        ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    // The bytes go out as given, with no HTTP framing, so a test can cut a request anywhere and
    // pause between the pieces. The call returns once all of them are written and throws if the
    // write fails.
    void SendBytes(std::string_view bytes) { asio::write(socket_, asio::buffer(bytes.data(), bytes.size())); }
    HttpReply Exchange(http::request<http::string_body> request)
    {
        // Sets Content-Length from the body that Post stored; the request builders leave it out,
        // so a request written without this step would not say where its body ends.
        request.prepare_payload();
        http::write(socket_, request);
        return Receive();
    }
    HttpReply Receive()
    {
        HttpReply reply;
        beast::error_code ec;
        http::read(socket_, buffer_, reply.message, ec);
        // A failed read is told by the status of 0, not by an exception, so a test can expect the
        // server to give no answer.
        if (ec) return reply;
        reply.status = reply.message.result_int();
        reply.body = reply.message.body();
        return reply;
    }
    // True when the server has closed its side (read sees end of stream).
    bool ClosedByServer()
    {
        // Reads from the socket itself and not from buffer_, so call it after the expected replies
        // were taken with Receive. A byte that does arrive is consumed and gives false.
        char byte;
        beast::error_code ec;
        socket_.read_some(asio::buffer(&byte, 1), ec);
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    }

private:
    // Declared before the socket, which is built on it and has to be destroyed first.
    asio::io_context io_;
    tcp::socket socket_;
    // Kept between calls because a read may take in bytes of the next response; a buffer local to
    // Receive would lose them when replies follow each other on one connection.
    beast::flat_buffer buffer_;
};

inline http::request<http::string_body> Post(std::string operation, std::string body, std::string ticket = {},
                                             std::optional<std::string> titleId = std::string(kTitleId))
{
    http::request<http::string_body> request{http::verb::post, "/v1/" + operation, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (titleId) request.set(protocol::kTitleIdHeader, *titleId);
    if (!ticket.empty()) request.set(protocol::kSessionTicketHeader, ticket);
    request.body() = std::move(body);
    return request;
}

inline http::request<http::string_body> Get(std::string target)
{
    http::request<http::string_body> request{http::verb::get, std::move(target), 11};
    request.set(http::field::host, "127.0.0.1");
    return request;
}

// The header and body limits of 300 ms are far below the idle limit of 2000 ms, so a test with a
// slow client can tell which one ended the connection and still finish quickly.
inline ServerSettings QuickSettings()
{
    ServerSettings s;
    s.titleIds = {kTitleId, "ZA01S"};
    s.ioThreads = 2;
    s.workerThreads = 4;
    s.idleTimeout = std::chrono::milliseconds(2000);
    s.headerTimeout = std::chrono::milliseconds(300);
    s.bodyTimeout = std::chrono::milliseconds(300);
    s.writeTimeout = std::chrono::milliseconds(2000);
    s.bodyLimit = 4096;
    s.requestLog = false;
    return s;
}

// A Google Play validation request for one pouch of coins bought now by the account of this
// entity id, signed as the sandbox store signs.
inline std::string SignedGooglePlayRequest(const std::string& orderId, const std::string& buyerEntityId)
{
    // The receipt is turned into text once, and that same text is both signed and embedded,
    // because a signature covers exact bytes. The outer dump only escapes it as a JSON string.
    // Order "A1" gets the purchase token "token-A1".
    const std::string receipt = nlohmann::json{{"orderId", orderId}, {"packageName", "com.zephonarena.game"},
                                               {"productId", "COIN_PACK_S"}, {"purchaseTime", backend::testing::NowMs()},
                                               {"purchaseState", 0}, {"purchaseToken", "token-" + orderId},
                                               {"obfuscatedAccountId", backend::testing::ObfuscatedAccountIdOf(buyerEntityId)}}
                                    .dump();
    return nlohmann::json{{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", receipt},
                          {"Signature", backend::testing::SignWithSandboxKey(receipt)}}
        .dump();
}

// The service, its routes and a listening server on 127.0.0.1 with an ephemeral port.
class ServerRig {
public:
    explicit ServerRig(ServerSettings settings = QuickSettings())
        : ServerRig(std::move(settings), backend::testing::SettingsFor(""))
    {
    }
    // A service with these settings; an empty database URL means an SQLite file in the rig's folder.
    ServerRig(ServerSettings settings, backend::ServiceSettings serviceSettings)
        : settings_(std::move(settings))
    {
        std::string error;
        if (serviceSettings.databaseUrl.empty()) serviceSettings.databaseUrl = (folder_.path() / "db.sqlite3").string();
        if (serviceSettings.productionTitleId.empty()) serviceSettings.productionTitleId = kTitleId;
        service_ = backend::Service::Create(serviceSettings, &error);
        EXPECT_TRUE(service_) << error;
        server_ = std::make_unique<HttpServer>(settings_);
        AddServiceRoutes(router_, *service_, metrics_, settings_);
        AddHealthRoutes(router_, *service_, metrics_, server_->draining());
    }
    // The server goes first, then the service, then the folder with its database.
    ~ServerRig() { server_.reset(); }

    // Call after adding any routes of the test's own.
    std::uint16_t Start()
    {
        std::string error;
        auto bound = server_->Listen("127.0.0.1", 0, router_, metrics_, &error);
        EXPECT_TRUE(bound) << error;
        server_->Start();
        port_ = bound.value_or(0);
        return port_;
    }

    // Each call opens a connection of its own and drops it after the reply; a test of several
    // requests on one connection needs its own RawClient. Start must have run, as port_ is 0
    // before it.
    HttpReply Send(http::request<http::string_body> request) { return RawClient(port_).Exchange(std::move(request)); }

    std::string SignIn(const std::string& deviceId)
    {
        auto reply = Send(Post("LoginWithAndroidDeviceID", nlohmann::json{{"AndroidDeviceId", deviceId}, {"CreateAccount", true}}.dump()));
        EXPECT_EQ(reply.status, 200u) << reply.body;
        // A JSON object without a ticket gives an empty string, which Post then treats as no
        // ticket at all.
        return reply.Json().value("SessionTicket", std::string());
    }

    std::uint16_t port() const { return port_; }
    Router& router() { return router_; }
    HttpServer& server() { return *server_; }
    Metrics& metrics() { return metrics_; }
    backend::Service& service() { return *service_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    ServerSettings settings_;
    // Members are destroyed from the bottom up, so the folder has to stay above the service, whose
    // database file lies in it.
    testsupport::TempDirectory folder_{"zephon-server-test"};
    std::unique_ptr<backend::Service> service_;
    Metrics metrics_;
    Router router_;
    std::unique_ptr<HttpServer> server_;
    std::uint16_t port_ = 0;
};

} // namespace server::testing
