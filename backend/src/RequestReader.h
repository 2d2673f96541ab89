// Reads the fields of a request document, gathering every fault as a detail under the field's
// name. A request text is at most kMaxRequestBytes long and each text field at most its limit in
// characters, so no caller can make the service hold or echo large texts. A text that names
// something (an id, a key, a code) holds no control characters: a NUL cannot be stored by every
// engine, and the others only hide one name behind another in logs and screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceContext.h"

namespace backend {

inline constexpr std::size_t kMaxRequestBytes = 64 * 1024;
// The limit of a text field that names something (ids, codes, versions).
inline constexpr std::size_t kMaxNameCharacters = 128;

class RequestReader {
public:
    explicit RequestReader(std::string_view text);

    // A name: no character below U+0020.
    std::string String(std::string_view key, bool required, std::size_t maxCharacters = kMaxNameCharacters);
    // A document carried as text (a receipt, a signature, an operator's note), which may hold
    // line breaks and tabs of its own.
    std::string Document(std::string_view key, bool required, std::size_t maxCharacters);
    std::optional<std::int64_t> Int(std::string_view key, std::int64_t min, std::int64_t max, bool required);
    bool Bool(std::string_view key);

    bool ok() const { return error_.details.empty(); }
    ServiceError error() const;

private:
    enum class Content { Name, Document };
    std::string Text(std::string_view key, bool required, std::size_t maxCharacters, Content content);

    Json json_;
    ServiceError error_;
    bool tooLarge_ = false;
};

} // namespace backend
