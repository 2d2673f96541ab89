// What travels around every call's body: the headers a client sends and the fields of an error
// answer ({"Error": code name, "ErrorMessage": text, "ErrorDetails": {field: [texts]}}).
#pragma once

#include <string_view>

namespace protocol {

inline constexpr std::string_view kTitleIdHeader = "X-Title-Id";
inline constexpr std::string_view kSessionTicketHeader = "X-Session-Ticket";

namespace field {
inline constexpr std::string_view Error = "Error";
inline constexpr std::string_view ErrorMessage = "ErrorMessage";
inline constexpr std::string_view ErrorDetails = "ErrorDetails";
// A purchase's key, by which the service recognises a repeat.
inline constexpr std::string_view IdempotencyKey = "IdempotencyKey";
} // namespace field

} // namespace protocol
