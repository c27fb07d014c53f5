#pragma once

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/common/PendingMarker.h"
#include "app/common/SourceKind.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The signed-in user of the open media server (name, picture) and its library statistics, for the
// main window's account avatar. A container singleton; an in-place switch resets it (Reset) before
// the new configuration's user loads. Loads that a newer load or a configuration switch has
// overtaken change nothing.
class OnlineUserViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The signed-in user comes from the service container.")
    Q_PROPERTY(QString movieCount READ MovieCount NOTIFY movieCountChanged)
    Q_PROPERTY(QString seriesCount READ SeriesCount NOTIFY seriesCountChanged)
    Q_PROPERTY(QString episodeCount READ EpisodeCount NOTIFY episodeCountChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isError READ IsError NOTIFY isErrorChanged)
    // Why the user could not be loaded (while isError).
    Q_PROPERTY(QString errorText READ ErrorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString userName READ UserName NOTIFY userNameChanged)
    Q_PROPERTY(QString subtitle READ Subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(double totalSapce READ TotalSapceValue NOTIFY totalSapceChanged)
    Q_PROPERTY(double usedSpace READ UsedSpaceValue NOTIFY usedSpaceChanged)
    Q_PROPERTY(QString spaceTip READ SpaceTip NOTIFY spaceTipChanged)
    Q_PROPERTY(QUrl avatar READ Avatar NOTIFY avatarChanged)
    Q_PROPERTY(bool isStaticsShown READ IsStaticsShown NOTIFY isStaticsShownChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* initializeStatisticsCommand READ InitializeStatisticsCommand CONSTANT)
public:
    explicit OnlineUserViewModel(kit::Kernel& kernel);

    QString MovieCount() const { return _movieCount; }
    QString SeriesCount() const { return _seriesCount; }
    QString EpisodeCount() const { return _episodeCount; }
    bool IsLoading() const { return _isLoading; }
    bool IsError() const { return _isError; }
    QString ErrorText() const { return _errorText; }
    QString UserName() const { return _userName; }
    QString Subtitle() const { return _subtitle; }
    std::int64_t TotalSapce() const { return _totalSapce; }
    std::int64_t UsedSpace() const { return _usedSpace; }
    double TotalSapceValue() const { return static_cast<double>(_totalSapce); }
    double UsedSpaceValue() const { return static_cast<double>(_usedSpace); }
    QString SpaceTip() const { return _spaceTip; }
    QUrl Avatar() const { return _avatar; }
    bool IsStaticsShown() const { return _isStaticsShown; }
    kit::Command* InitializeCommand() const { return _initializeCommand; }
    kit::Command* InitializeStatisticsCommand() const { return _initializeStatisticsCommand; }

    // Loads the user of the open configuration (the 115 drive's or the media server's);
    // the loading flag is cleared on every path.
    QCoro::Task<> InitializeAsync();
    // Forgets the user and statistics of the configuration that was open (in-place switch); loads
    // still running change nothing afterwards.
    void Reset();
    // Loads the library statistics; a load waits for the one still running.
    QCoro::Task<> InitializeStatisticsAsync();

    // The user and the counts through the open media server.
    QCoro::Task<> InitializeUserAsync();
    // The 115 user, its membership level and storage use.
    QCoro::Task<> Initialize115UserAsync();
    QCoro::Task<> LoadLibraryStatisticsAsync();

    // A count as the view shows it: grouped digits in the current locale, "--" when absent.
    static QString FormatCount(std::optional<std::int32_t> count);

signals:
    void movieCountChanged();
    void seriesCountChanged();
    void episodeCountChanged();
    void isLoadingChanged();
    void isErrorChanged();
    void errorTextChanged();
    void userNameChanged();
    void subtitleChanged();
    void totalSapceChanged();
    void usedSpaceChanged();
    void spaceTipChanged();
    void avatarChanged();
    void isStaticsShownChanged();

private:
    // The configuration and load generation a load belongs to.
    struct Ticket {
        int Generation = 0;
        std::string ConfigId;
    };
    Ticket TakeUserTicket();
    bool IsCurrent(const Ticket& ticket) const;
    std::string CurrentConfigId() const;
    // The error state with the text of the failure.
    void SetFailure(const std::exception_ptr& failure);
    void SetCounts(std::optional<std::int32_t> movies, std::optional<std::int32_t> series,
                   std::optional<std::int32_t> episodes);

    kit::Kernel& _kernel;
    std::shared_ptr<PendingMarker> _statisticsTask;
    int _userGeneration = 0;
    QString _movieCount = QStringLiteral("--");
    QString _seriesCount = QStringLiteral("--");
    QString _episodeCount = QStringLiteral("--");
    bool _isLoading = false;
    bool _isError = false;
    QString _errorText;
    QString _userName;
    QString _subtitle;
    std::int64_t _totalSapce = 0;
    std::int64_t _usedSpace = 0;
    QString _spaceTip;
    QUrl _avatar;
    bool _isStaticsShown = false;
    kit::Command* _initializeCommand;
    kit::Command* _initializeStatisticsCommand;
};

}  // namespace rz::app
