// How the server frames what it reads and writes on a kept-alive connection: request bodies it
// cannot measure are refused, answers to HEAD carry no body, and a client that waits for leave
// to send its body is answered at once.
#include <atomic>

#include "ServerRig.h"

namespace server::testing {
namespace {

// A server with a route that counts the requests it is asked, to show whether one hidden in
// another's body was answered.
class FramingRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig_.router().Add(http::verb::get, "/hidden", Route{"hidden", false, [this](const HttpRequest&, const RequestContext&) {
                                                           ++hidden_;
                                                           return RouteReply{200, "{}", "application/json", {}, {}};
                                                       }});
        rig_.router().Add(http::verb::post, "/echo", Route{"echo", false, [](const HttpRequest& request, const RequestContext&) {
                                                          return RouteReply{200, request.body(), "text/plain", {}, {}};
                                                      }});
        rig_.Start();
    }

    ServerRig rig_;
    std::atomic<int> hidden_{0};
};

// Reads an answer to HEAD: its header only, whatever length it announces.
HttpReply ReceiveHeadReply(tcp::socket& socket, beast::flat_buffer& buffer)
{
    http::response_parser<http::string_body> parser;
    parser.skip(true);
    beast::error_code ec;
    http::read(socket, buffer, parser, ec);
    HttpReply reply;
    if (ec) return reply;
    reply.message = parser.release();
    reply.status = reply.message.result_int();
    reply.body = reply.message.body();
    return reply;
}

TEST_F(FramingRig, RefusesATransferEncodingItDoesNotReadAndClosesBeforeTheHiddenRequest)
{
    for (const char* coding : {"gzip", "identity", "xchunked", "chunked, identity", "gzip, chunked, gzip", "gzip, chunked",
                               "chunked, chunked", "chunked;x=1"}) {
        RawClient client(rig_.port());
        client.SendBytes(std::string("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: ") + coding
                         + "\r\n\r\nGET /hidden HTTP/1.1\r\nHost: x\r\n\r\n");
        const auto reply = client.Receive();
        EXPECT_EQ(reply.status, 400u) << coding << ": " << reply.body;
        EXPECT_EQ(reply.Error(), "InvalidRequest") << coding;
        EXPECT_TRUE(client.ClosedByServer()) << coding;
    }
    // Two header lines make one list, read as a whole.
    RawClient split(rig_.port());
    split.SendBytes("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n"
                    "GET /hidden HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(split.Receive().status, 400u);
    EXPECT_TRUE(split.ClosedByServer());
    EXPECT_EQ(hidden_, 0);
}

TEST_F(FramingRig, ReadsAChunkedBodyAndGoesOnOnTheSameConnection)
{
    RawClient client(rig_.port());
    client.SendBytes("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"
                     "GET /hidden HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto echoed = client.Receive();
    EXPECT_EQ(echoed.status, 200u);
    EXPECT_EQ(echoed.body, "hello");
    EXPECT_EQ(client.Receive().status, 200u);
    EXPECT_EQ(hidden_, 1);
}

TEST_F(FramingRig, AnswersHeadAsGetWithoutABodyAndKeepsTheConnectionInStep)
{
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), rig_.port()));
    timeval tv{5, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    beast::flat_buffer buffer;
    const std::string healthBody = rig_.Send(Get("/healthz")).body;

    struct Case {
        const char* target;
        unsigned status;
        const char* allow;
    };
    for (const Case& c : {Case{"/healthz", 200, ""}, Case{"/v1/GetUserInventory", 405, "POST"}, Case{"/nowhere", 404, ""}}) {
        http::request<http::string_body> head{http::verb::head, c.target, 11};
        head.set(http::field::host, "127.0.0.1");
        http::write(socket, head);
        const auto reply = ReceiveHeadReply(socket, buffer);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.Header("Allow"), c.allow) << c.target;
        if (c.status == 200) EXPECT_EQ(reply.Header("Content-Length"), std::to_string(healthBody.size()));

        // Whatever followed the header would be read as the next answer.
        http::write(socket, Get("/healthz"));
        http::response<http::string_body> next;
        beast::error_code ec;
        http::read(socket, buffer, next, ec);
        ASSERT_FALSE(ec) << c.target << ": " << ec.message();
        EXPECT_EQ(next.result_int(), 200u) << c.target;
        EXPECT_EQ(next.body(), healthBody) << c.target;
    }
    // A GET route names HEAD among the methods it takes.
    auto wrong = Get("/healthz");
    wrong.method(http::verb::delete_);
    EXPECT_EQ(rig_.Send(wrong).Header("Allow"), "GET, HEAD");
}

TEST_F(FramingRig, AnswersExpectContinueAtOnceThenReadsTheBody)
{
    RawClient client(rig_.port());
    client.SendBytes("POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
    // Before the body: the server's body timeout would answer 408 instead.
    const auto interim = client.Receive();
    EXPECT_EQ(interim.status, 100u);
    client.SendBytes("hello");
    const auto reply = client.Receive();
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.body, "hello");
    // The connection goes on.
    client.SendBytes("GET /hidden HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(client.Receive().status, 200u);
}

TEST_F(FramingRig, RefusesAnExpectingRequestAtOnceWhenItsAnswerIsKnownWithoutTheBody)
{
    struct Case {
        const char* name;
        std::string header;
        unsigned status;
    };
    const Case cases[] = {
        {"no such route", "POST /nowhere HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n", 404},
        {"wrong method", "PUT /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n", 405},
        {"body over the limit", "POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 99999\r\n\r\n", 413},
    };
    for (const auto& c : cases) {
        RawClient client(rig_.port());
        client.SendBytes(c.header);
        EXPECT_EQ(client.Receive().status, c.status) << c.name;
        EXPECT_TRUE(client.ClosedByServer()) << c.name;
    }
}

} // namespace
} // namespace server::testing
