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

// With no script-src given, default-src governs scripts, so inline ones are blocked too.
// X-Frame-Options repeats frame-ancestors for browsers that do not know it.
void AddSafetyHeaders(RouteReply& reply)
{
    reply.headers.emplace_back("Content-Security-Policy",
                               "default-src 'self'; img-src 'self' data:; style-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'self'");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    reply.headers.emplace_back("X-Frame-Options", "DENY");
    reply.headers.emplace_back("Referrer-Policy", "no-referrer");
    reply.headers.emplace_back("Cache-Control", "no-store");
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
        // 16 is the length of "/console/assets/", so "/console/assets/app.js" leaves "app.js".
        name = path.substr(16);
        file = pagesDir / "assets" / name;
    } else {
        return ErrorReply(404, "NotFound", "No such page");
    }
    const std::string_view type = ContentTypeOf(name);
    std::ifstream in(file, std::ios::binary);
    // An unlisted type and an unreadable file get the same answer.
    if (type.empty() || !in) return ErrorReply(404, "NotFound", "No such page");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    RouteReply reply;
    reply.body = bytes.str();
    reply.contentType = std::string(type);
    AddSafetyHeaders(reply);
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

RouteReply Api(backend::console::OperatorConsole& console, const HttpRequest& request)
{
    const std::string_view target(request.target().data(), request.target().size());
    const auto question = target.find('?');
    // The route's prefix match guarantees the 13 characters skipped here. For
    // "/console/api/players?a=1" the '?' is at 20, so the path is the 7 characters "players".
    const std::string_view path = target.substr(kApiPrefix.size(), question == std::string_view::npos ? std::string_view::npos : question - kApiPrefix.size());
    const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    // Beast gives an empty value for an absent header, so a missing cookie or token reaches the
    // console as empty text.
    const auto cookie = request[http::field::cookie];
    const auto csrf = request[kCsrfHeader];
    const std::string_view method(request.method_string().data(), request.method_string().size());

    const auto answer = console.Handle({method, path, query, request.body(),
                                        CookieValue(std::string_view(cookie.data(), cookie.size()), kConsoleCookie),
                                        std::string_view(csrf.data(), csrf.size())});
    RouteReply reply;
    reply.status = static_cast<unsigned>(answer.status);
    reply.body = answer.body;
    AddSafetyHeaders(reply);
    // Shared by setting and clearing: a browser replaces a cookie only when name and path agree.
    const std::string attributes = "; Path=/console; HttpOnly; Secure; SameSite=Strict";
    if (answer.newSession)
        reply.headers.emplace_back("Set-Cookie", std::string(kConsoleCookie) + "=" + *answer.newSession + attributes
                                                     + "; Max-Age=" + std::to_string(kSessionCookieSeconds));
    if (answer.endSession) reply.headers.emplace_back("Set-Cookie", std::string(kConsoleCookie) + "=" + attributes + "; Max-Age=0");
    // A 403 is recorded as "Console403".
    if (answer.status >= 400) reply.errorCode = "Console" + std::to_string(answer.status);
    return reply;
}

} // namespace

// The console is captured by reference and must outlive the router's use; the directory is copied
// into each page route.
void AddConsoleRoutes(Router& router, backend::console::OperatorConsole& console, std::filesystem::path pagesDir)
{
    auto pages = [dir = std::move(pagesDir)](const HttpRequest& request, const RequestContext&) {
        // Matters for the assets prefix, which matches whatever the method.
        if (request.method() != http::verb::get) {
            RouteReply refusal = ErrorReply(405, "MethodNotAllowed", "Pages are only read");
            refusal.headers.emplace_back("Allow", "GET");
            return refusal;
        }
        const std::string_view target(request.target().data(), request.target().size());
        return Page(dir, target.substr(0, target.find('?')));
    };
    // Page routes are marked blocking so that file reads run on a worker thread.
    router.Add(http::verb::get, "/console", Route{"console_page", true, pages});
    router.Add(http::verb::get, "/console/", Route{"console_page", true, pages});
    router.AddPrefix("/console/assets/", Route{"console_page", true, pages});
    router.AddPrefix(std::string(kApiPrefix),
                     Route{"console_api", true, [&console](const HttpRequest& request, const RequestContext&) { return Api(console, request); }});
}

} // namespace server
