// The client's insertion-ordered map; the wallet, prices and granted currencies are read in the
// order the backend sent them.
#pragma once

#include "engine/core/OrderedMap.h"

namespace backend_client {

template <class Key, class Value>
using OrderedMap = engine::OrderedMap<Key, Value>;

} // namespace backend_client
