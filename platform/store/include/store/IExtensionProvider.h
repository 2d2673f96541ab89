// Store-specific extras handed over at start-up; the sandbox has none.
#pragma once

namespace store {

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
};

} // namespace store
