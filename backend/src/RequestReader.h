// Reads the fields of a request document, gathering every fault as a detail under the field's
// name. A request text is at most kMaxRequestBytes long and each text field at most its limit in
// characters, so no caller can make the service hold or echo large texts.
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

    std::string String(const char* key, bool required, std::size_t maxCharacters = kMaxNameCharacters);
    std::optional<std::int64_t> Int(const char* key, std::int64_t min, std::int64_t max, bool required);
    bool Bool(const char* key);

    bool ok() const { return error_.details.empty(); }
    ServiceError error() const;

private:
    Json json_;
    ServiceError error_;
    bool tooLarge_ = false;
};

} // namespace backend
