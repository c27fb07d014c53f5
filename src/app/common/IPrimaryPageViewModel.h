#pragma once

namespace rz::app {

// A page view model whose state belongs to one connector configuration: the application clears it when
// the configuration changes.
class IPrimaryPageViewModel {
public:
    virtual ~IPrimaryPageViewModel() = default;
    virtual void ClearState() = 0;
};

}  // namespace rz::app
