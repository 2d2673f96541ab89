// Pages are files of the built front end, looked up by a name that can only be one of those
// files (no folders, no dots leading anywhere else); every answer forbids framing, sniffing
// and scripts from anywhere but the console itself.
#include "server/ConsoleRoutes.h"

#include <fstream>
#include <sstream>

namespace server {
namespace {

// Answers console requests in two ways: page requests become files read from disk, and API
// requests become calls to OperatorConsole::Handle. A page handler drops the query, maps the path
// to a file and reads it anew each time. The API handler splits the target into path and query,
// adds the session cookie and CSRF header, and translates the answer back into status, body and
// cookies. Neither token is checked here; both are handed on as received.
constexpr std::string_view kPrefix = "/console/";
constexpr std::string_view kApiPrefix = "/console/api/";
// 28,800 seconds, sent as Max-Age: the browser drops the cookie after that.
constexpr int kSessionCookieSeconds = 8 * 60 * 60;

// Also the list of what may be served: a name with another ending, such as "app.js.map", gets a
// 404.
const std::pair<std::string_view, std::string_view> kContentTypes[] = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},   {".svg", "image/svg+xml"},
    {".png", "image/png"},                 {".ico", "image/x-icon"},
};

// Sign-ins hash their password with Argon2id (64 MiB and a good part of a second each) on a
// pool of their own, so a flood of them costs at most this many hashes at once and never takes
// the workers the game's calls need; those past the queue are refused with 503.
constexpr int kSignInThreads = 2;
constexpr std::size_t kSignInQueue = 8;

const std::pair<std::string_view, std::string_view> kSafetyHeaders[] = {
    {"Content-Security-Policy",
     "default-src 'self'; img-src 'self' data:; style-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'self'"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
    {"Cache-Control", "no-store"},
};

std::string_view Header(const HttpRequest& request, std::string_view name)
{
    const auto value = request[name];
    return {value.data(), value.size()};
}

// A file name of the built pages: letters, digits, '-', '_' and inner dots only.
bool IsPageName(std::string_view name)
{
    // "app-4f2a.js" passes; "../x" fails on its first character, "a/b" and "%2e" in the loop, and
    // "a..b" at the last check.
    if (name.empty() || name.front() == '.' || name.size() > 128) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
            return false;
    return name.find("..") == std::string_view::npos;
}

std::string_view ContentTypeOf(std::string_view name)
{
    // The size test comes first because a name shorter than the extension would make the
    // subtraction wrap around.
    for (const auto& [extension, type] : kContentTypes)
        if (name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension) return type;
    return {};
}

RouteReply Page(const std::filesystem::path& pagesDir, std::string_view path)
{
    // "/console/" is the shell; "/console/assets/<file>" its scripts and styles.
    std::filesystem::path file;
    std::string_view name;
    if (path == kPrefix || path == "/console") {
        name = "index.html";
        file = pagesDir / name;
    } else if (path.starts_with("/console/assets/") && IsPageName(path.substr(16))) {
        name = path.substr(16);
        file = pagesDir / "assets" / name;
    } else {
        return ErrorReply(ErrorCode::NotFound, "No such page");
    }
    const std::string_view type = ContentTypeOf(name);
    std::ifstream in(file, std::ios::binary);
    if (type.empty() || !in) return ErrorReply(ErrorCode::NotFound, "No such page");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    RouteReply reply;
    reply.body = bytes.str();
    reply.contentType = std::string(type);
    return reply;
}

// The value of one cookie in a Cookie header, or empty.
std::string_view CookieValue(std::string_view header, std::string_view name)
{
    while (!header.empty()) {
        const auto semicolon = header.find(';');
        std::string_view pair = header.substr(0, semicolon);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        // Requiring '=' right after the name keeps "zephon_console2=x" from matching, and the size
        // test keeps that index in range. The first match wins.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        if (semicolon == std::string_view::npos) break;
        header.remove_prefix(semicolon + 1);
    }
    return {};
}

RouteReply Api(backend::console::OperatorConsole& console, const HttpRequest& request, const RequestContext& context)
{
    const std::string_view target(request.target().data(), request.target().size());
    const auto question = target.find('?');
    const std::string_view path = target.substr(kApiPrefix.size(), question == std::string_view::npos ? std::string_view::npos : question - kApiPrefix.size());
    const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    const std::string_view method(request.method_string().data(), request.method_string().size());

    backend::console::ConsoleRequest call;
    call.method = method;
    call.path = path;
    call.query = query;
    call.body = request.body();
    call.sessionToken = CookieValue(Header(request, "Cookie"), kConsoleCookie);
    call.csrfToken = Header(request, kCsrfHeader);
    call.origin = Header(request, "Origin");
    call.fetchSite = Header(request, "Sec-Fetch-Site");
    call.host = Header(request, "Host");
    call.contentType = Header(request, "Content-Type");
    call.idempotencyKey = Header(request, kIdempotencyHeader);
    call.clientAddress = context.clientAddress;
    const auto answer = console.Handle(call);
    RouteReply reply;
    reply.status = static_cast<unsigned>(answer.status);
    reply.body = answer.body;
    if (answer.retryAfterSeconds > 0) reply.headers.emplace_back("Retry-After", std::to_string(answer.retryAfterSeconds));
    const std::string attributes = "; Path=/console; HttpOnly; Secure; SameSite=Strict";
    if (answer.newSession)
        reply.headers.emplace_back("Set-Cookie", std::string(kConsoleCookie) + "=" + *answer.newSession + attributes
                                                     + "; Max-Age=" + std::to_string(kSessionCookieSeconds));
    if (answer.endSession) reply.headers.emplace_back("Set-Cookie", std::string(kConsoleCookie) + "=" + attributes + "; Max-Age=0");
    if (answer.status >= 400) reply.errorCode = "Console" + std::to_string(answer.status);
    return reply;
}

} // namespace

void AddConsoleRoutes(Router& router, backend::console::OperatorConsole& console, std::filesystem::path pagesDir)
{
    for (const auto& [name, value] : kSafetyHeaders) router.AddHeaderToEveryReply(std::string(name), std::string(value));
    // Every path that is not an operation is a page or a refusal from here, so each is answered
    // the same way whatever its method.
    auto pages = [dir = std::move(pagesDir)](const HttpRequest& request, const RequestContext&) {
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            RouteReply refusal = ErrorReply(ErrorCode::MethodNotAllowed, "Pages are only read");
            refusal.headers.emplace_back("Allow", "GET, HEAD");
            return refusal;
        }
        const std::string_view target(request.target().data(), request.target().size());
        return Page(dir, target.substr(0, target.find('?')));
    };
    router.AddPrefix("/", Route{"console_page", true, pages});
    auto api = [&console](const HttpRequest& request, const RequestContext& context) { return Api(console, request, context); };
    router.AddPrefix(std::string(kApiPrefix), Route{"console_api", true, api});
    // Only a sign-in checks a password; who is signed in, and signing out, wait on nothing.
    const std::string session = std::string(kApiPrefix) + "session";
    router.Add(http::verb::post, session, Route{"console_sign_in", true, api, std::make_shared<WorkerPool>(kSignInThreads, kSignInQueue)});
    router.Add(http::verb::get, session, Route{"console_api", true, api});
    router.Add(http::verb::delete_, session, Route{"console_api", true, api});
}

} // namespace server
