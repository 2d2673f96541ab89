// The error report text of a failed call.
#include "backend_client/BackendError.h"

#include <nlohmann/json.hpp>

#include "protocol/Envelope.h"

namespace backend_client {

std::string BackendError::GenerateErrorReport() const
{
    std::string report = ErrorMessage;
    for (const auto& [key, messages] : ErrorDetails) {
        report += '\n';
        report += key;
        report += ':';
        // Messages share their key's line: a key Age with the messages "missing" and "too low"
        // gives "Age: missing; too low". A key without messages still gets its line, ending at the
        // colon.
        for (std::size_t i = 0; i < messages.size(); ++i) {
            report += i == 0 ? " " : "; ";
            report += messages[i];
        }
    }
    return report;
}

std::string ErrorDocument(BackendErrorCode code, std::string_view message)
{
    const nlohmann::json document{{protocol::field::Error, protocol::ErrorCodeName(code)},
                                  {protocol::field::ErrorMessage, message},
                                  {protocol::field::ErrorDetails, nlohmann::json::object()}};
    // With the replace handler, bytes in the message that are not valid UTF-8 become replacement
    // characters; the default handler would throw here.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace backend_client
