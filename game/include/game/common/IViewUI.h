// A panel that a view opens and closes.
#pragma once

namespace game {

class IViewUI {
public:
    virtual ~IViewUI() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

} // namespace game
