#pragma once

#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/player/PlayerPart.h"
#include "app/player/PlayerTrackRules.h"
#include "mpv/MpvModels.h"

namespace rz::app {

class SourceItemViewModel;
class TrackItemViewModel;

// Tracks and sources: the audio and subtitle lists (from libmpv, or from the media server with its
// sources), the choices and the remembered choices per season.
class PlayerTracks : public PlayerPart {
public:
    using PlayerPart::PlayerPart;

    QCoro::Task<> SelectSourceAsync(SourceItemViewModel* item);
    QCoro::Task<> SelectAudioAsync(TrackItemViewModel* item);
    QCoro::Task<> SelectSubtitleAsync(TrackItemViewModel* item, bool toggle);
    QCoro::Task<> VerifyAudioAndSubtitleTrackAsync();
    QCoro::Task<> ToggleSubtitleEnabledAsync();
    // The media server's sources, tracks and chapters of the request, when its resolver has them.
    QCoro::Task<> LoadOnlineServicesAsync();
    // Raised on the client's event thread: the lists are rebuilt on the UI thread.
    void OnPlayerTrackUpdated(const mpv::MpvTrackUpdatedEventArgs& args);
    QCoro::Task<> UpdateTracksAsync(std::vector<mpv::MpvTrackInfo> tracks);
    void SetTracks(std::vector<TrackItemViewModel*>& list, const std::vector<TrackEntry>& entries, bool audio);

    const std::vector<SourceItemViewModel*>& Sources() const { return _sources; }
    const std::vector<TrackItemViewModel*>& Audios() const { return _audios; }
    const std::vector<TrackItemViewModel*>& Subtitles() const { return _subtitles; }
    SourceItemViewModel* SelectedSource() const { return _selectedSource; }

private:
    friend class PlayerViewModel;
    std::string TrackContainer() const;

    std::vector<SourceItemViewModel*> _sources;
    std::vector<TrackItemViewModel*> _audios;
    std::vector<TrackItemViewModel*> _subtitles;
    SourceItemViewModel* _selectedSource = nullptr;
    std::vector<mpv::MpvTrackInfo> _localSubtitleTracks;
    bool _isFirstLoadTrackUpdated = true;
    // Where playback goes on after another source of the item opened.
    std::optional<double> _continuePosition;
};

}  // namespace rz::app
