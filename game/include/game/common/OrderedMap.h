// The game's insertion-ordered map: wallets, prices and the roster are read in the order they
// were written, and the first entry of a price map is the one shown and charged.
#pragma once

#include "engine/core/OrderedMap.h"

namespace game {

template <class K, class V>
using OrderedMap = engine::OrderedMap<K, V>;

} // namespace game
