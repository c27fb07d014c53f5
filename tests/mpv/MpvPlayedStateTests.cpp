// The player's played state over the events libmpv raises on each road, without libmpv: where the
// history stays and what the file's end means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpv/MpvPlayedState.h"

namespace rz::mpv {
namespace {

using Phase = MpvPlayedState::Phase;

// From and To mean different things by Type. Open and Replay put a start position in From, At and
// Paused a reported position, End and EndOfStream the file's duration, and only Play uses To.
// Seek, Restart, Wait and Lose leave both at 0, and Apply doesn't read them there.
struct Event {
    // The enumerators are scoped to Event, which lets the helpers below reuse the same names at
    // namespace scope and keeps the rows short.
    enum Kind { Open, Replay, Seek, Restart, Play, At, Paused, Wait, End, EndOfStream, Lose } Type;
    double From = 0, To = 0;
};

// The start is the resume point, and it is what the state keeps until playback goes on from it:
// Open(7), Restart, Paused(7) still expects 7.
Event Open(double start) {
    return {Event::Open, start};
}
// Takes a start as Open does, but reaches the state with the replay flag set. After Play(0, 5) and
// Lose, Replay(5) and Restart expect 5 to be kept and the phase to be Restarted, not Forward.
Event Replay(double start) {
    return {Event::Replay, start};
}
const Event Seek{Event::Seek};
const Event Restart{Event::Restart};
// Positions while playing, a frame (0.04 s) apart, from `from` to `to`.
Event Play(double from, double to) {
    return {Event::Play, from, to};
}
Event At(double position) {
    return {Event::At, position};
}  // one position while playing
Event Paused(double position) {
    return {Event::Paused, position};
}  // one position while paused
const Event Wait{Event::Wait};
// The argument is the length of the file, not the place where it stopped. The last played position
// decides what the end means: with End(10), playing up to 8.6 expects Ended, while playing up to 5
// expects Lost.
Event End(double duration) {
    return {Event::End, duration};
}  // a file read whole
Event EndOfStream(double duration) {
    return {Event::EndOfStream, duration};
}  // a stream
const Event Lose{Event::Lose};

// A row gives the events in order and what the state must hold after the last one; nothing is
// checked in between. EndedUnplayed is compared for rows that leave it out too, so leaving it out
// asserts false.
struct Row {
    const char* Name;
    std::vector<Event> Events;
    Phase Expected;
    double Kept;
    bool EndedUnplayed = false;  // lost at the end, before playback went on from where it was taken
};

// Turns one event into the matching call on the state. An event kind added to the enum needs a
// case here, because the switch has no default and would pass over it without a failure.
void Apply(MpvPlayedState& state, const Event& e) {
    switch (e.Type) {
        case Event::Open:
            state.Open(e.From, false);
            break;
        case Event::Replay:
            state.Open(e.From, true);
            break;
        case Event::Seek:
            state.SeekAsked();
            break;
        case Event::Restart:
            state.Restarted();
            break;
        case Event::Play:
            // Repeated adding of 0.04 gathers rounding error, so the bound has a slack of 1e-9.
            // Play(0, 2) makes 50 steps and 51 positions; without the slack a sum a hair above 2
            // would drop the last one and the kept place would be 1.96.
            for (double p = e.From; p <= e.To + 1e-9; p += 0.04) state.Position(p, true);
            break;
        case Event::At:
            state.Position(e.From, true);
            break;
        case Event::Paused:
            state.Position(e.From, false);
            break;
        case Event::Wait:
            state.Waiting();
            break;
        case Event::End:
        // Both ends make the same call, so the state cannot tell a file from a stream here. The
        // two kinds only let a row say which road it describes.
        case Event::EndOfStream:
            state.End(e.From);
            break;
        case Event::Lose:
            state.Lost();
            break;
    }
}

// A 10 s file; where it is damaged, its data ends (or cannot be read) from 6 s.
const Row rows[] = {
    {"PlaysFromTheStart", {Open(0), Restart, Play(0, 2)}, Phase::Forward, 2},
    {"PausedBeforeTheFirstFrameKeepsTheResumePoint", {Open(7), Restart, Paused(7)}, Phase::Restarted, 7},
    {"ResumeInsideTheDamageRestartsShortOfItAndEnds",
     {Open(7), Seek, Paused(0), Restart, Play(5.96, 6), End(10)},
     Phase::Lost,
     7,
     true},
    {"ResumeInsideTheDamageIsPutAtTheEnd", {Open(7), Restart, Play(9.96, 10), EndOfStream(10)}, Phase::Lost, 7, true},
    {"PauseThenSeekIntoTheDamageOfAFile",
     {Open(0), Restart, Play(0, 2), Paused(2), Seek, Paused(8), Paused(10), End(10)},
     Phase::Lost,
     2,
     true},
    {"PauseThenSeekIntoTheDamageOfAStream",
     {Open(0), Restart, Play(0, 2), Paused(2), Seek, Paused(8), Lose},
     Phase::Lost,
     2},
    {"SeekIntoTheDamageWhilePlayingRestartsShortOfIt",
     {Open(0), Restart, Play(0, 2), Seek, At(8), Restart, Play(5.96, 6), End(10)},
     Phase::Lost,
     2,
     true},
    {"SeekIntoTheDamageWhilePlayingWaitsThenEnds",
     {Open(0), Restart, Play(0, 2), Seek, At(8), Wait, Paused(8), At(10), EndOfStream(10)},
     Phase::Lost,
     2,
     true},
    {"ServedSeekMovesTheKeptPlaceOncePlaybackGoesOn",
     {Open(0), Restart, Play(0, 2), Seek, At(5), Restart, Play(5, 5.08)},
     Phase::Forward,
     5.08},
    {"ServedSeekWhilePausedKeepsWhatPlayed",
     {Open(0), Restart, Play(0, 2), Paused(2), Seek, Paused(5), Restart},
     Phase::SeekServed,
     2},
    {"ServedSeekBackMovesTheKeptPlaceBack",
     {Open(0), Restart, Play(0, 6), Seek, At(1), Restart, Play(1, 1.04)},
     Phase::Forward,
     1.04},
    {"RestartAtAKeyframeBeforeTheTargetCountsFromTheTarget",
     {Open(0), Restart, Play(0, 2), Seek, At(5), Restart, Play(3, 4.96)},
     Phase::SeekServed,
     2},
    {"RestartAtAKeyframeBeforeTheTargetThenPastIt",
     {Open(0), Restart, Play(0, 2), Seek, At(5), Restart, Play(3, 5.04)},
     Phase::Forward,
     5.04},
    {"SeekRestartedWithoutAReportedTarget",
     {Open(0), Restart, Play(0, 2), Seek, Restart, Play(4, 4.04)},
     Phase::Forward,
     4.04},
    {"WithoutASeekTheKeptPlaceNeverGoesBack", {Open(0), Restart, Play(0, 2.32), At(1.8)}, Phase::Forward, 2.32},
    {"AJumpIsASeekBeforeItsEventCame", {Open(0), Restart, Play(0, 2), At(8)}, Phase::SeekAsked, 2},
    // The player's seeks stop half a second short of the end.
    {"ASeekToTheEndWhereTheDataIsThereEndsTheFile",
     {Open(0), Restart, Play(0, 2), Seek, At(9.5), Restart, Play(9.5, 9.9), End(10)},
     Phase::Ended,
     9.9},
    {"ASeekToTheEndThatEndsBeforeAFramePlayedIsUnserved",
     {Open(0), Restart, Play(0, 2), Seek, At(9.5), Restart, End(10)},
     Phase::Lost,
     2,
     true},
    {"ASeekPastTheEndWhereTheDataIsNotThereIsUnserved",
     {Open(0), Restart, Play(0, 2), Seek, At(12), Paused(10), End(10)},
     Phase::Lost,
     2,
     true},
    {"ASeekWhoseTargetIsMissedForTheEndLibmpvPutsItAt",
     {Open(0), Restart, Play(0, 2), Paused(2), Seek, Paused(10), Restart, Paused(10), End(10)},
     Phase::Lost,
     2,
     true},
    {"ASeekPastTheEndThatRestartsShortOfItIsUnserved",
     {Open(0), Restart, Play(0, 2), Seek, At(12), Restart, Paused(5.96), End(10)},
     Phase::Lost,
     2,
     true},
    {"ASeekIntoTheMiddleThatRestartsAtTheEndIsUnserved",
     {Open(0), Restart, Play(0, 2), Seek, At(7), Restart, At(9.96), End(10)},
     Phase::Lost,
     2,
     true},
    {"PlaysToTheEnd", {Open(0), Restart, Play(0, 9.96), End(10)}, Phase::Ended, 9.96},
    {"AStreamThatEndsEarlyWhilePlayingIsLost", {Open(0), Restart, Play(0, 5), EndOfStream(10)}, Phase::Lost, 5},
    {"AFileThatEndsEarlyWhilePlayingIsLost", {Open(0), Restart, Play(0, 5), End(10)}, Phase::Lost, 5},
    {"AFileThatEndsWithinAStepOfItsLengthEnds", {Open(0), Restart, Play(0, 8.6), End(10)}, Phase::Ended, 8.6},
    {"AWaitThatEndsPlaysOn", {Open(0), Restart, Play(0, 2), Wait, Play(2.04, 2.08)}, Phase::Forward, 2.08},
    {"AStreamLostWhileWaitingKeepsWhatPlayed",
     {Open(0), Restart, Play(0, 2), Wait, Lose, Restart, Play(2, 3)},
     Phase::Lost,
     2},
    {"AReplayKeepsWhatPlayedUntilItGoesOn",
     {Open(0), Restart, Play(0, 5), Lose, Replay(5), Restart},
     Phase::Restarted,
     5},
    {"AReplayFromTheStartAfterTheEnd",
     {Open(0), Restart, Play(0, 9.96), End(10), Replay(0), Restart, Play(0, 0.04)},
     Phase::Forward,
     0.04},
    {"ANewFileKeepsItsResumePoint", {Open(0), Restart, Play(0, 5), Open(3)}, Phase::Opened, 3},
    {"AShortFileEndsWhateverPlayed", {Open(0), End(1)}, Phase::Ended, 0},
};

// Adds nothing to the fixture; it only ties the Row parameter to the test below.
class MpvPlayedStateTest : public ::testing::TestWithParam<Row> {};

// Each row starts with a new state, so rows cannot affect one another. The checks cover the phase,
// the kept place and the two questions a caller can ask of the state.
TEST_P(MpvPlayedStateTest, EventsInPhaseAndKeptPlaceOut) {
    MpvPlayedState state;
    for (const auto& e : GetParam().Events) Apply(state, e);
    // Phases are compared by name, so a failure prints words instead of enum values. The
    // std::string on one side makes the comparison one of text, not of pointers.
    EXPECT_EQ(MpvPlayedState::Name(state.Current()), std::string(MpvPlayedState::Name(GetParam().Expected)));
    // The positions are sums of 0.04 steps, so the kept place is compared with a tolerance and not
    // exactly.
    EXPECT_NEAR(state.Kept(), GetParam().Kept, 1e-6);
    // The answer is derived from the expected phase: only Forward and Ended count as played on. A
    // row that expects SeekServed or Restarted therefore also checks that a restart alone does not
    // count.
    EXPECT_EQ(state.HasPlayedOn(), GetParam().Expected == Phase::Forward || GetParam().Expected == Phase::Ended);
    EXPECT_EQ(state.EndedUnplayed(), GetParam().EndedUnplayed);
}

// The row's name becomes the last part of the test's name. GoogleTest needs these names to be
// unique and made of letters, digits or underscores, so a new row has to follow that.
INSTANTIATE_TEST_SUITE_P(Roads, MpvPlayedStateTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace rz::mpv
