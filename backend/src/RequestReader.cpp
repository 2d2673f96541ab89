// Request field reading.
#include "RequestReader.h"

namespace backend {

RequestReader::RequestReader(std::string_view text)
{
    if (text.empty()) {
        json_ = Json::object();
        return;
    }
    try {
        json_ = Json::parse(text);
    } catch (const std::exception&) {
        json_ = Json();
    }
    if (!json_.is_object()) {
        error_.AddDetail("request", "must be a JSON object");
        json_ = Json::object();
    }
}

std::string RequestReader::String(const char* key, bool required)
{
    auto it = json_.find(key);
    if (it == json_.end() || it->is_null()) {
        if (required) error_.AddDetail(key, "is required");
        return {};
    }
    if (!it->is_string()) {
        error_.AddDetail(key, "must be a string");
        return {};
    }
    auto value = it->get<std::string>();
    if (required && value.empty()) error_.AddDetail(key, "must not be empty");
    return value;
}

std::optional<std::int64_t> RequestReader::Int(const char* key, std::int64_t min, std::int64_t max, bool required)
{
    auto it = json_.find(key);
    if (it == json_.end() || it->is_null()) {
        if (required) error_.AddDetail(key, "is required");
        return std::nullopt;
    }
    const bool fits = it->is_number_integer()
        && (it->is_number_unsigned() ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                                     : it->get<std::int64_t>() >= min && it->get<std::int64_t>() <= max);
    if (!fits) {
        error_.AddDetail(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

bool RequestReader::Bool(const char* key)
{
    auto it = json_.find(key);
    if (it == json_.end() || it->is_null()) return false;
    if (!it->is_boolean()) {
        error_.AddDetail(key, "must be true or false");
        return false;
    }
    return it->get<bool>();
}

ServiceError RequestReader::error() const
{
    ServiceError e = error_;
    e.code = BackendErrorCode::InvalidRequest;
    e.message = "The request is not valid";
    return e;
}

} // namespace backend
