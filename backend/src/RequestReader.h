// Reads the fields of a request document, gathering every fault as a detail under the field's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceContext.h"

namespace backend {

class RequestReader {
public:
    explicit RequestReader(std::string_view text);

    std::string String(const char* key, bool required);
    std::optional<std::int64_t> Int(const char* key, std::int64_t min, std::int64_t max, bool required);
    bool Bool(const char* key);

    bool ok() const { return error_.details.empty(); }
    ServiceError error() const;

private:
    Json json_;
    ServiceError error_;
};

} // namespace backend
