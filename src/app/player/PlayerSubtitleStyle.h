#pragma once

#include <optional>
#include <string>

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include "app/player/PlayerPart.h"

namespace rz::app {

// Subtitle style: the position of the primary and secondary subtitles (per screen orientation,
// kept above the transport bar), font size and family, delay, and the local subtitle file of the
// container.
class PlayerSubtitleStyle : public PlayerPart {
public:
    using PlayerPart::PlayerPart;

    // The subtitle font family when none is saved: the system's sans-serif family.
    static QString DefaultSubtitleFontFamily();

    QCoro::Task<> ChangeSubtitlePositionAsync(double position);
    QCoro::Task<> ResetSubtitlePositionAsync();
    QCoro::Task<> ChangeSecondarySubtitlePositionAsync(double position);
    QCoro::Task<> ResetSecondarySubtitlePositionAsync();
    // The position libmpv draws the subtitle at: the user's, lifted above the transport bar while it shows.
    int EffectiveSubtitlePosition() const;
    // Gives libmpv the (effective) position of the primary or secondary subtitle when it changed.
    QCoro::Task<> SendSubtitlePositionAsync(bool secondary);
    QCoro::Task<> ChangeSubtitleFontSizeAsync(double size);
    QCoro::Task<> ChangeSubtitleFontFamilyAsync(const QString& family);
    QCoro::Task<> ReloadFontsAsync();
    QCoro::Task<> SetSubtitleDelaySecondsAsync(double seconds);
    std::optional<std::string> GetLocalSubtitleSettingName() const;
    void RetrieveLocalSubtitle();
    // The picker lives in the overlay; it hands the chosen file here (empty: nothing chosen).
    QCoro::Task<> PickAndSetLocalSubtitleAsync(const QString& path);
    QCoro::Task<> LoadLocalSubtitlePathAsync();
    QCoro::Task<> RemoveLocalSubtitlePathAsync();

    const QStringList& Fonts() const { return _fonts; }

private:
    friend class PlayerViewModel;
    // The subtitle position libmpv was last given, and whether a call is on its way.
    struct PositionSender {
        std::optional<int> Applied;
        bool Sending = false;
    };
    PositionSender _primaryPosition, _secondaryPosition;
    double _verticalSubtitlePosition = 100, _horizontalSubtitlePosition = 100;
    double _verticalSecondarySubtitlePosition = 100, _horizontalSecondarySubtitlePosition = 100;
    QStringList _fonts;
    int _loads = 0;  // local subtitle files given to libmpv
};

}  // namespace rz::app
