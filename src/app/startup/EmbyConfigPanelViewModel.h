#pragma once

#include "app/startup/MediaServerConfigPanelViewModel.h"

namespace rz::app {

// The Emby panel: the media-server panel signing in through the Emby client.
class EmbyConfigPanelViewModel : public rz::app::MediaServerConfigPanelViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels belong to the startup page.")
public:
    using MediaServerConfigPanelViewModel::MediaServerConfigPanelViewModel;

    // The X-Emby-Authorization value of the sign-in request.
    std::string GetTempAuthHeader() const;

protected:
    void FillForm(const ConnectorConfig& config) override;
    ServerCalls MakeServerCalls() const override;
    const char* KindName() const override { return "Emby"; }
    StringNames ConnectionFailedText() const override { return StringNames::EmbyConnectionFailed; }
    QCoro::Task<> StoreConfigAsync(const SignInResult& signIn, const HttpAddress& address) override;
};

}  // namespace rz::app
