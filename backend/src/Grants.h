// Grants of catalog items to a player, shared by every kind of purchase.
#pragma once

#include <cstdint>

#include "ServiceContext.h"

namespace backend {

// Adds one instance of the item and its bundled currencies; part of the caller's transaction.
Json GrantItem(ServiceContext& ctx, db::Connection& conn, const Account& account, const CatalogItem& item, std::int64_t now);

} // namespace backend
