// Writing a refused call as the error document that transports carry.
#include "backend/ServiceError.h"

#include <nlohmann/json.hpp>

#include "protocol/Envelope.h"

namespace backend {

ServiceError& ServiceError::AddDetail(std::string key, std::string text)
{
    for (auto& [k, texts] : details) {
        if (k == key) {
            texts.push_back(std::move(text));
            return *this;
        }
    }
    details.emplace_back(std::move(key), std::vector<std::string>{std::move(text)});
    return *this;
}

std::string ServiceError::ToJson() const
{
    nlohmann::ordered_json json;
    json[protocol::field::Error] = protocol::ErrorCodeName(code);
    json[protocol::field::ErrorMessage] = message;
    auto& out = json[protocol::field::ErrorDetails] = nlohmann::ordered_json::object();
    for (const auto& [key, texts] : details) out[key] = texts;
    // Replace rather than throw on text that is not valid UTF-8 (it may echo client input).
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace backend
