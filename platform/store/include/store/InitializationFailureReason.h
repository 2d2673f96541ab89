// Why the store purchase service could not start.
#pragma once

#include <optional>
#include <string_view>

namespace store {

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

// The reason's name exactly as it reaches the player: "PurchasingUnavailable", ...
std::string_view InitializationFailureReasonName(InitializationFailureReason reason);
std::optional<InitializationFailureReason> ParseInitializationFailureReason(std::string_view name);

} // namespace store
