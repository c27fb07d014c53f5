#pragma once

#include <cstdint>
#include <limits>

namespace rz::mpv {

// What played of the file the player holds, and the place its history keeps. Fed the player's
// events in the order they happened; it knows nothing of libmpv.
//
// The kept place is the last position playback went on from: it moves with playback that goes
// forward (never back), and a load or a seek moves it only once playback goes on from where it
// was taken, at or past that point. A file that ends before that (a seek into a part that cannot
// be read, a resume past a cut) played nothing there: its place stays, and the file is lost.
class MpvPlayedState {
public:
    enum class Phase : std::uint8_t {
        Opened,      // a load started; playback has not restarted since
        Restarted,   // playback restarted after the load, and has not gone on from its start yet
        SeekAsked,   // a seek started; playback has not restarted since
        SeekServed,  // playback restarted after the seek, and has not gone on from its target yet
        Forward,     // playback goes on from where it was taken
        Waiting,     // it went on, and now waits for its data
        Ended,       // it reached the end of the file
        Lost,        // the file ended or its stream gave up before what was asked for played
    };

    // How far the position moves between two reports of playback at most: a position farther from
    // the last one is a jump (a seek libmpv's event did not announce yet, or the end it puts a
    // failing file at).
    static constexpr double Step = 1.5;

    // A load starts at `start`. A new file keeps `start` (where it resumes, played or not); a
    // replay of the same file keeps what played until playback goes on from `start`.
    void Open(double start, bool keepPlayed);
    // libmpv started a seek: its target is the next position reported. The load's own seek to
    // where it starts is part of the load.
    void SeekAsked();
    // Playback restarted (after the load or a seek).
    void Restarted();
    // The position libmpv reports; `playing` while playback is not paused, waiting or ended.
    void Position(double position, bool playing);
    // Playback waits for its data (its cache, its stream's peer).
    void Waiting();
    // libmpv reached the end of the file. Where playback went on, that is the end unless it came more
    // than a step before the duration (a stream's data stopped coming, a file is cut short); where it
    // did not, nothing asked for played. (libmpv ends a seek to the end or past it without a frame,
    // whether the data is there or not: the player's seeks stop short of the end, which then plays.)
    void End(double duration);
    // The stream gave up.
    void Lost();

    Phase Current() const { return _phase; }
    double Kept() const { return _kept; }
    // Playback went on from where the file was last taken (opened or sought), or reached the end.
    bool HasPlayedOn() const { return _phase == Phase::Forward || _phase == Phase::Waiting || _phase == Phase::Ended; }
    // The file ended before playback went on from where it was last taken: what was asked for could
    // not be read (the stream ended early while playing is lost without this).
    bool EndedUnplayed() const { return _phase == Phase::Lost && _endedUnplayed; }
    static const char* Name(Phase phase);

private:
    static constexpr double None = std::numeric_limits<double>::quiet_NaN();
    bool Near(double position, double to) const { return position >= to - Step; }

    Phase _phase = Phase::Opened;
    double _kept = 0;
    double _target = 0;         // where the load or the seek takes playback
    bool _awaitTarget = false;  // a seek started and its target was not reported yet
    double _last = None;        // the last position reported
    bool _endedUnplayed = false;
};

}  // namespace rz::mpv
