// Placeholder numbering for PostgreSQL.
#include "storage/PostgresqlSql.h"

namespace backend::db {

NumberedSql NumberPlaceholders(std::string_view sql)
{
    NumberedSql out;
    out.text.reserve(sql.size() + 8);
    char quote = 0; // ' or " while inside a literal or a quoted name
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            // A doubled quote inside stays inside: the toggle closes and reopens.
            if (c == quote) quote = 0;
            out.text += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out.text += c;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const auto end = sql.find('\n', i);
            const auto stop = end == std::string_view::npos ? sql.size() : end;
            out.text.append(sql.substr(i, stop - i));
            i = stop - 1;
        } else if (c == '?') {
            out.text += '$';
            out.text += std::to_string(++out.parameters);
        } else {
            out.text += c;
        }
    }
    return out;
}

} // namespace backend::db
