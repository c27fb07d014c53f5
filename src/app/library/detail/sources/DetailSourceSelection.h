#pragma once

#include <QtQml/qqml.h>
#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/common/QmlSequences.h"
#include "app/common/SourceItemViewModel.h"
#include "app/common/TrackItemViewModel.h"
#include "app/sources/MediaInformationViewModel.h"
#include "app/library/items/LibraryContext.h"
#include "core/CancelToken.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The keys of the remembered choices of the detail page: the page's item (the movie or the series)
// and the season shown, when one is.
struct DetailSourceScope {
    std::string ProductId;
    std::string SeasonId;
};

// The sources, audio and subtitle tracks and stream descriptions of the item that the detail page's
// play button plays, and the user's choice among them. One resolver of the open server's kind
// follows the prepared item; the lists are replaced wholesale, never edited in place. UI thread.
class DetailSourceSelection : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The source selection belongs to the detail page's view model.")
    Q_PROPERTY(QList<QObject*> sources READ sources NOTIFY sourcesChanged)
    Q_PROPERTY(QList<QObject*> audios READ audios NOTIFY audiosChanged)
    Q_PROPERTY(QList<QObject*> subtitles READ subtitles NOTIFY subtitlesChanged)
    Q_PROPERTY(rz::app::SourceItemViewModel* selectedSource READ SelectedSource WRITE SetSelectedSource NOTIFY
                   selectedSourceChanged)
    Q_PROPERTY(rz::app::AudioItemViewModel* selectedAudio READ SelectedAudio WRITE SetSelectedAudio NOTIFY
                   selectedAudioChanged)
    Q_PROPERTY(rz::app::SubtitleItemViewModel* selectedSubtitle READ SelectedSubtitle WRITE SetSelectedSubtitle NOTIFY
                   selectedSubtitleChanged)
    Q_PROPERTY(QList<QObject*> medias READ medias NOTIFY mediasChanged)
    Q_PROPERTY(bool isSourceOrTrackSelectable READ IsSourceOrTrackSelectable NOTIFY isSourceOrTrackSelectableChanged)
    Q_PROPERTY(bool isPlayButtonEnabled READ IsPlayButtonEnabled NOTIFY isPlayButtonEnabledChanged)
    Q_PROPERTY(bool isMediaInformationEmpty READ IsMediaInformationEmpty NOTIFY isMediaInformationEmptyChanged)
public:
    using Scope = std::function<DetailSourceScope()>;

    // `scope` tells the page's item and current season when a choice is remembered.
    DetailSourceSelection(LibraryContextPtr context, Scope scope, QObject* parent = nullptr);
    ~DetailSourceSelection() override;

    // Loads the sources, tracks and stream descriptions of the prepared item (none: nothing happens),
    // shown under `name` (empty: the item's name). Does nothing when the lists already belong to the
    // item; supersedes a reset still running for another item. Failures are logged; the lists keep
    // what was set before. Emits mediaResetEnded unless a later reset superseded this one.
    QCoro::Task<> ResetMediaAsync(std::optional<MediaItem> prepared, std::string name = {});
    // Forgets which item the lists belong to, so the next reset loads again (a new page load).
    void ForgetLoadedItem() { _lastResetMediaId.reset(); }
    // Clears the source and track lists (the detail page's reset); the track choices stay until the
    // next track reload.
    void Reset();
    // Writes the choices into a playback request: the flagged source's id, audio and subtitle index
    // (-1: the unset entry), each only when an entry is flagged, and a copy of the page's resolver.
    void ApplyTo(MediaSnapshot& snapshot) const;

    // The entries' activate functions: choose and remember (source: reload its tracks).
    QCoro::Task<> UpdateSourceSelectionAsync(SourceItemViewModel* entry);
    QCoro::Task<> UpdateAudioSelectionAsync(AudioItemViewModel* entry);
    QCoro::Task<> UpdateSubtitleSelectionAsync(SubtitleItemViewModel* entry);
    // Reloads one track list of the chosen source, with the unset entry in front.
    QCoro::Task<> ReloadSubtitlesAsync();
    QCoro::Task<> ReloadAudiosAsync();

    // Null lists are empty here; HasSources tells them apart.
    const std::vector<SourceItemViewModel*>& Sources() const { return _sources; }
    const std::vector<AudioItemViewModel*>& Audios() const { return _audios; }
    const std::vector<SubtitleItemViewModel*>& Subtitles() const { return _subtitles; }
    bool HasSources() const { return _hasSources; }
    bool HasAudios() const { return _hasAudios; }
    bool HasSubtitles() const { return _hasSubtitles; }
    const QList<MediaInformationViewModel*>& Medias() const { return _medias; }
    QList<QObject*> sources() const { return {_sources.begin(), _sources.end()}; }
    QList<QObject*> audios() const { return {_audios.begin(), _audios.end()}; }
    QList<QObject*> subtitles() const { return {_subtitles.begin(), _subtitles.end()}; }
    QList<QObject*> medias() const { return {_medias.begin(), _medias.end()}; }

    SourceItemViewModel* SelectedSource() const { return _selectedSource; }
    AudioItemViewModel* SelectedAudio() const { return _selectedAudio; }
    SubtitleItemViewModel* SelectedSubtitle() const { return _selectedSubtitle; }
    // Plain setters: an entry with the current one's id changes nothing; no setting is written.
    void SetSelectedSource(SourceItemViewModel* value);
    void SetSelectedAudio(AudioItemViewModel* value);
    void SetSelectedSubtitle(SubtitleItemViewModel* value);

    bool IsSourceOrTrackSelectable() const { return _isSourceOrTrackSelectable; }
    bool IsPlayButtonEnabled() const { return _isPlayButtonEnabled; }
    void SetIsPlayButtonEnabled(bool value) {
        SetProperty(_isPlayButtonEnabled, value, &DetailSourceSelection::isPlayButtonEnabledChanged);
    }
    bool IsMediaInformationEmpty() const { return _isMediaInformationEmpty; }

signals:
    void sourcesChanged();
    void audiosChanged();
    void subtitlesChanged();
    void selectedSourceChanged();
    void selectedAudioChanged();
    void selectedSubtitleChanged();
    void mediasChanged();
    void isSourceOrTrackSelectableChanged();
    void isPlayButtonEnabledChanged();
    void isMediaInformationEmptyChanged();
    // A media reset ran to its end (also after a failure); the page's play button stops loading.
    void mediaResetEnded();

private:
    // The page resolver's server lists; fails without a resolver.
    IServerMediaSource& Media() const;
    // Drops what a reset or selection still running would set.
    void Supersede();
    QCoro::Task<std::vector<SourceItemViewModel*>> LoadSourcesAsync();
    void ReloadMediaInformation();
    void ClearMedias();
    void UpdateIsSourceOrTrackSelectable();
    void SetIsSourceOrTrackSelectable(bool value);
    void SetIsMediaInformationEmpty(bool value);
    // "1_<configuration>_<season shown, else the page's item>", the start of the track keys.
    std::string TrackKeyPrefix() const;
    template <class Entry>
    Entry* MakeTrack(TrackEntry entry);
    // Shows the tracks after the unset entry.
    template <class Entry>
    void ShowTracks(std::vector<Entry*>& field, bool& has, std::vector<Entry*> list, StringNames unsetText,
                    void (DetailSourceSelection::*notify)());
    // Replaces a list (none: null); the old entries go once no selection holds them.
    template <class Entry>
    void SetTracks(std::vector<Entry*>& field, bool& has, std::type_identity_t<std::optional<std::vector<Entry*>>> list,
                   void (DetailSourceSelection::*notify)());
    void SetSources(std::optional<std::vector<SourceItemViewModel*>> list);
    template <class Entry>
    void Retire(const std::vector<Entry*>& entries);
    void SweepRetired();

    LibraryContextPtr _context;
    Scope _scope;
    std::shared_ptr<IPlayerSourceResolver> _resolver;
    std::shared_ptr<core::CancelSource> _resetCancel;
    std::optional<std::string> _lastResetMediaId;

    std::vector<SourceItemViewModel*> _sources;
    std::vector<AudioItemViewModel*> _audios;
    std::vector<SubtitleItemViewModel*> _subtitles;
    bool _hasSources = false, _hasAudios = false, _hasSubtitles = false;
    QList<MediaInformationViewModel*> _medias;
    QPointer<SourceItemViewModel> _selectedSource;
    QPointer<AudioItemViewModel> _selectedAudio;
    QPointer<SubtitleItemViewModel> _selectedSubtitle;
    bool _isSourceOrTrackSelectable = false;
    bool _isPlayButtonEnabled = false;
    bool _isMediaInformationEmpty = true;
    std::uint64_t _generation = 0;  // bumped by every reset; older loads drop their results
    std::vector<QPointer<QObject>> _retired;
};

}  // namespace rz::app
