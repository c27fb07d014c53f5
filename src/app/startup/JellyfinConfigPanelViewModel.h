#pragma once

#include "app/startup/MediaServerConfigPanelViewModel.h"

namespace rz::app {

// The Jellyfin panel: the media-server panel signing in through the Jellyfin client.
class JellyfinConfigPanelViewModel : public rz::app::MediaServerConfigPanelViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels belong to the startup page.")
public:
    using MediaServerConfigPanelViewModel::MediaServerConfigPanelViewModel;

protected:
    void FillForm(const ConnectorConfig& config) override;
    ServerCalls MakeServerCalls() const override;
    const char* KindName() const override { return "Jellyfin"; }
    StringNames ConnectionFailedText() const override { return StringNames::JellyfinConnectionFailed; }
    QString UnnamedConfigName() const override { return TimeStampName({}); }
    QCoro::Task<> StoreConfigAsync(const SignInResult& signIn, const HttpAddress& address) override;
};

}  // namespace rz::app
