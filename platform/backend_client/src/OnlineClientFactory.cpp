// The online backend, reached over HTTP(S).
#include "backend_client/OnlineClientFactory.h"

#include "backend_client/HttpTransport.h"

namespace backend_client {

// Builds the client in steps that each need the one before: parse the URL, create the transport,
// then hand it to the client, which takes ownership. Either of the first two failing returns null,
// with error passed along for the reason.
std::unique_ptr<BackendClient> MakeOnlineClient(const std::string& url, const std::string& caFile,
                                                engine::MainThreadPoster mainThread, std::string* error)
{
    auto parsed = ParseBackendUrl(url, error);
    if (!parsed) return nullptr;
    HttpTransportOptions options;
    options.url = std::move(*parsed);
    options.caFile = caFile;
    auto transport = HttpTransport::Create(std::move(options), error);
    if (!transport) return nullptr;
    return std::make_unique<BackendClient>(std::move(transport), std::move(mainThread));
}

} // namespace backend_client
