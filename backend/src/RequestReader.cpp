// Request field reading.
#include "RequestReader.h"

#include <algorithm>

#include "JsonDocument.h"

namespace backend {

RequestReader::RequestReader(std::string_view text)
{
    // The getters call find on json_, so it has to be an object even when the constructor returns
    // early. An empty text therefore reads as a request with no fields, and becomes a fault only
    // when a required field is asked for.
    json_ = Json::object();
    if (text.empty()) return;
    // The size is tested before parsing, so an oversized text costs no parse and leaves no field
    // to read.
    if (text.size() > kMaxRequestBytes) {
        tooLarge_ = true;
        error_.AddDetail("request", "must be at most " + std::to_string(kMaxRequestBytes / 1024) + " KB");
        return;
    }
    std::string why;
    auto json = ParseJsonObject(text, &why);
    if (!json) {
        error_.AddDetail("request", why);
        return;
    }
    json_ = std::move(*json);
}

std::string RequestReader::String(std::string_view key, bool required, std::size_t maxCharacters)
{
    return Text(key, required, maxCharacters, Content::Name);
}

std::string RequestReader::Document(std::string_view key, bool required, std::size_t maxCharacters)
{
    return Text(key, required, maxCharacters, Content::Document);
}

// Absent, null and refused fields all come back as an empty string; only the details tell them
// apart, so callers check ok() before using the values.
std::string RequestReader::Text(std::string_view key, bool required, std::size_t maxCharacters, Content content)
{
    auto it = json_.find(key);
    if (it == json_.end() || it->is_null()) {
        if (required) error_.AddDetail(std::string(key), "is required");
        return {};
    }
    if (!it->is_string()) {
        error_.AddDetail(std::string(key), "must be a string");
        return {};
    }
    auto value = it->get<std::string>();
    // There is no return here: an empty value passes the remaining checks and adds no second
    // detail.
    if (required && value.empty()) error_.AddDetail(std::string(key), "must not be empty");
    // An overlong value is dropped whole, never cut, so no caller works on part of an id.
    if (CharacterCount(value) > maxCharacters) {
        error_.AddDetail(std::string(key), "must be at most " + std::to_string(maxCharacters) + " characters");
        return {};
    }
    // The cast matters where char is signed: byte 0xC3 of a UTF-8 letter would be -61, fall below
    // 0x20 and be refused as a control character.
    if (content == Content::Name
        && std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        error_.AddDetail(std::string(key), "must not contain control characters");
        return {};
    }
    return value;
}

std::optional<std::int64_t> RequestReader::Int(std::string_view key, std::int64_t min, std::int64_t max, bool required)
{
    auto it = json_.find(key);
    if (it == json_.end() || it->is_null()) {
        if (required) error_.AddDetail(std::string(key), "is required");
        return std::nullopt;
    }
    // Each number is compared in the type it is stored in, so a huge unsigned value cannot wrap
    // into the range. With a range of 1 to 10, a 0 arrives unsigned and is refused by the second
    // test, while -3 takes the signed branch and fails there.
    const bool fits = it->is_number_integer()
        && (it->is_number_unsigned()
                // A JSON reader types every number from 0 up as unsigned: the lower bound holds for them too.
                ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                    && (min <= 0 || it->get<std::uint64_t>() >= static_cast<std::uint64_t>(min))
                : it->get<std::int64_t>() >= min && it->get<std::int64_t>() <= max);
    if (!fits) {
        error_.AddDetail(std::string(key), "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

bool RequestReader::Bool(std::string_view key)
{
    auto it = json_.find(key);
    // Absent and null mean false without a fault; a value of another type, such as "true" in
    // quotes, also gives false but leaves a detail.
    if (it == json_.end() || it->is_null()) return false;
    if (!it->is_boolean()) {
        error_.AddDetail(std::string(key), "must be true or false");
        return false;
    }
    return it->get<bool>();
}

ServiceError RequestReader::error() const
{
    ServiceError e = error_;
    e.code = tooLarge_ ? BackendErrorCode::RequestTooLarge : BackendErrorCode::InvalidRequest;
    e.message = tooLarge_ ? "The request is too large" : "The request is not valid";
    return e;
}

} // namespace backend
