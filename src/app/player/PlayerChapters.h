#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTimer>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include "app/player/OpeningEndingSkip.h"
#include "app/player/PlayerPart.h"
#include "mpv/MpvModels.h"

namespace rz::app {

class ChapterItemViewModel;

// Chapters and the opening/ending skip: the chapter list, moving between chapters, finding an
// opening or ending by chapters or by the saved times of the container, its buttons and the dialog
// of its settings.
class PlayerChapters : public PlayerPart {
public:
    using PlayerPart::PlayerPart;

    void ClearChapters();
    // Lists the chapters when there are two or more.
    void SetChapters(const std::vector<mpv::MpvChapterInfo>& chapters);
    QCoro::Task<> VerifyChaptersAsync();
    QCoro::Task<> SwitchToNextChapterAsync();
    QCoro::Task<> SwitchToPreviousChapterAsync();
    std::optional<double> TryGetSkipTarget();
    QCoro::Task<> CheckSkipAsync();
    QCoro::Task<> SkipOpeningAsync();
    QCoro::Task<> SkipEndingAsync();
    // Hides a skip button ten seconds after it showed.
    void OnOpEdTimerTick();
    QCoro::Task<> ShowOpeningEndingDialogAsync();
    QVariantMap OpeningEndingSettings() const;
    void SaveOpeningEndingSettings(bool enabled, bool preferOpEd, double openingStart, double openingEnd, double ending,
                                   int behavior);
    // The connector's container of the item (season, series or folder), which keys the saved times.
    std::optional<std::string> GetOpEdContainerId() const;
    std::string PerContainerKey(const std::string& container, const char* suffix) const;

    const std::vector<ChapterItemViewModel*>& Chapters() const { return _chapters; }

private:
    friend class PlayerViewModel;
    OpeningEndingSkip::SavedTimes ReadSavedTimes() const;
    void ReportSkipFailure(const std::exception& e);

    std::vector<ChapterItemViewModel*> _chapters;
    OpeningEndingSkip _skip;
    std::optional<double> _openingSkipSeconds, _endingSkipSeconds;
    bool _checkSkipRunning = false;
    bool _skipFailureShown = false;  // the warning of a failed check, once per item
    bool _skipEnabled = true;
    bool _resumeAfterOpeningEndingDialog = false;
    std::unique_ptr<QTimer> _opedTimer;
};

}  // namespace rz::app
