// Request documents as any transport hands them to the service: the first byte picks the
// operation, the rest is the request, sent with a valid session.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::SignedInService backend = fuzz::MakeSignedInService();
    static const std::vector<std::string> operations = backend.service->OperationNames();
    if (size == 0 || operations.empty()) return 0;
    const std::string& operation = operations[data[0] % operations.size()];
    const std::string request(reinterpret_cast<const char*>(data) + 1, size - 1);
    backend.service->Handle(operation, request, backend.ticket);
    return 0;
}
