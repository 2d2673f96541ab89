// The one SQL text the service writes, in PostgreSQL's spelling: `?` placeholders become $1..$n.
#pragma once

#include <string>
#include <string_view>

namespace backend::db {

struct NumberedSql {
    std::string text;
    int parameters = 0;
};

// Numbers every `?` outside quoted literals, quoted names and comments.
NumberedSql NumberPlaceholders(std::string_view sql);

} // namespace backend::db
