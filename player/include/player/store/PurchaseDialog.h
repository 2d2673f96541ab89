// The player's say in a sandbox-store purchase: the host asks, the player (or a script)
// answers, and the answer becomes the store's outcome.
#pragma once

#include <functional>
#include <string>

namespace player {

struct PurchasePrompt {
    std::string productId;
    std::string title; // the product as the store names it to the player
    std::string price; // localized, "$1.99"
    std::string description; // what the product gives; may be empty
};

enum class PurchaseChoice { Approve, Cancel, Decline, Pending, Fail };

struct PurchaseAnswer {
    PurchaseChoice choice = PurchaseChoice::Approve;
    std::string failReason; // with Fail: the store's reason name, "ProductUnavailable"
};

class PurchaseDialog {
public:
    using AnswerCallback = std::function<void(PurchaseAnswer)>;
    virtual ~PurchaseDialog() = default;
    // Asks about one purchase. answer is called exactly once, on the main thread, never
    // inside this call; a new question while one is open waits its turn.
    virtual void Ask(PurchasePrompt prompt, AnswerCallback answer) = 0;
};

} // namespace player
