/*
 * Replays a song's score row by row and tick by tick, keeping only what decides whether a note
 * still sounds: each channel's sample, volume and where its note began. Run drives the loop:
 * PlayRow applies a row's effects, setting speed_ and the pending jumpTo_ and breakTo_. Advance
 * consumes those jumps, moves to the next row and counts a new visit whenever the order position
 * changes. On the first row of each visit, CheckHeldOver reports every looped, audible note begun
 * in an earlier visit.
 */
#include "HeldNotes.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Ticks per row until an Fxx below 0x20 changes it.
constexpr int DefaultSpeed = 6;

struct Channel {
    int slot = 0;         // the last sample number given
    // Kept within 0..64; zero counts as silent in CheckHeldOver.
    int volume = 0;
    int noteSlot = 0;     // sample of the note sounding, 0 for none
    int noteVisit = -1;   // the visit of an order position where that note started (or was slid to)
    int notePosition = 0;
    int noteRow = 0;
    int delayedTick = -1; // tick of a note delayed by EDx on this row
    // Set once this note has a record, and cleared by TakeOver, so a note is reported only once.
    bool reported = false;
};

class Player {
public:
    Player(const modgen::Song& song, const std::array<bool, modgen::SampleSlots>& looped) : song_(song), looped_(looped) {}

    std::vector<HeldOver> Run() {
        // The first repeated (position, row) marks where the song loops. The set then restarts
        // from that pair, and the second repeat ends the walk after one full pass of the loop.
        std::set<std::pair<int, int>> seen;
        bool secondPass = false;
        bool firstRowOfVisit = true;
        while (true) {
            if (!seen.emplace(position_, row_).second) {
                if (secondPass) {
                    return held_;
                }
                secondPass = true;
                seen = {{position_, row_}};
            }
            PlayRow();
            // Runs after the row is played, so a note replaced or taken over on a section's first
            // row has noteVisit == visit_ and is skipped.
            if (firstRowOfVisit) {
                CheckHeldOver();
            }
            firstRowOfVisit = Advance();
        }
    }

private:
    const modgen::Row& CurrentRow() const {
        const int pattern = song_.order[static_cast<std::size_t>(position_)];
        return song_.patterns[static_cast<std::size_t>(pattern)].rows[static_cast<std::size_t>(row_)];
    }

    void StartNote(Channel& channel) const {
        channel.noteSlot = channel.slot;
        TakeOver(channel);
    }

    void TakeOver(Channel& channel) const {
        channel.reported = false;
        channel.noteVisit = visit_;
        channel.notePosition = position_;
        channel.noteRow = row_;
    }

    void PlayRow() {
        const modgen::Row& row = CurrentRow();
        jumpTo_ = -1;
        breakTo_ = -1;
        for (std::size_t c = 0; c < row.size(); ++c) {
            FirstTick(channels_[c], row[c]);
        }
        for (int tick = 1; tick < speed_; ++tick) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                LaterTick(channels_[c], row[c], tick);
            }
        }
    }

    void FirstTick(Channel& channel, const modgen::Cell& cell) {
        const int x = cell.parameter >> 4;
        const int y = cell.parameter & 0x0F;
        channel.delayedTick = -1;
        // A sample number alone, with no note, still reloads the sample's volume, so it can revive
        // a note silenced earlier.
        if (cell.sample != 0) {
            channel.slot = cell.sample;
            channel.volume = song_.samples[static_cast<std::size_t>(cell.sample - 1)].volume;
        }
        if (cell.period != 0) {
            if (cell.effect == 0x3 || cell.effect == 0x5) {
                // A slide carries the sounding note on: the score means it to go on from here.
                TakeOver(channel);
            } else if (cell.effect == 0xE && x == 0xD && y > 0) {
                channel.delayedTick = y;
            } else {
                StartNote(channel);
            }
        }
        switch (cell.effect) {
            case 0xB: jumpTo_ = cell.parameter; break;
            case 0xC: channel.volume = std::min(cell.parameter, 64); break;
            // The break row is written in decimal digits: D32 means row 32.
            case 0xD: breakTo_ = x * 10 + y; break;
            case 0xE:
                if (x == 0xA) channel.volume = std::min(channel.volume + y, 64);
                if (x == 0xB) channel.volume = std::max(channel.volume - y, 0);
                if (x == 0xC && y == 0) channel.volume = 0;
                break;
            case 0xF:
                // Values of 0x20 and above set the tempo, which leaves ticks per row unchanged.
                if (cell.parameter > 0 && cell.parameter < 0x20) speed_ = cell.parameter;
                break;
            default: break;
        }
    }

    void LaterTick(Channel& channel, const modgen::Cell& cell, int tick) const {
        const int x = cell.parameter >> 4;
        const int y = cell.parameter & 0x0F;
        if (cell.effect == 0xA || cell.effect == 0x5 || cell.effect == 0x6) {
            // Slides act on ticks 1 to speed-1 only. A0F at speed 6: 64 - 5*15 clamps to 0, while
            // A01 leaves 59.
            channel.volume = std::clamp(x != 0 ? channel.volume + x : channel.volume - y, 0, 64);
        }
        if (cell.effect == 0xE && x == 0xC && y == tick) {
            channel.volume = 0;
        }
        if (channel.delayedTick == tick) {
            StartNote(channel);
        }
    }

    // Each note once, where it first rings into another section; the loop's pass repeats none.
    void CheckHeldOver() {
        for (std::size_t c = 0; c < channels_.size(); ++c) {
            Channel& channel = channels_[c];
            const bool sounding = channel.noteSlot != 0 && looped_[static_cast<std::size_t>(channel.noteSlot - 1)] &&
                                  channel.volume > 0;
            // Skips notes started, or slid to, in this visit and notes already reported.
            if (!sounding || channel.noteVisit == visit_ || channel.reported) {
                continue;
            }
            channel.reported = true;
            const HeldOver held{static_cast<int>(c) + 1, channel.notePosition, channel.noteRow, position_};
            // Drops a record that an earlier visit already made.
            if (std::find(held_.begin(), held_.end(), held) == held_.end()) {
                held_.push_back(held);
            }
        }
    }

    // Moves to the next row; true when that row begins a new visit of an order position.
    bool Advance() {
        const int positions = static_cast<int>(song_.order.size());
        if (jumpTo_ >= 0 || breakTo_ >= 0) {
            // Bxx picks the position and Dxx the row; Dxx alone goes to the next position.
            position_ = jumpTo_ >= 0 ? jumpTo_ : position_ + 1;
            row_ = breakTo_ >= 0 ? breakTo_ : 0;
        } else if (++row_ == modgen::RowsPerPattern) {
            ++position_;
            row_ = 0;
        } else {
            return false;
        }
        // Past the last position, or given a break row of 64 or more, play goes back to the start.
        if (position_ >= positions || row_ >= modgen::RowsPerPattern) {
            position_ = 0;
            row_ = 0;
        }
        ++visit_;
        return true;
    }

    const modgen::Song& song_;
    // Held by reference: the array must outlive the Player, as it does inside FindHeldOverNotes.
    const std::array<bool, modgen::SampleSlots>& looped_;
    std::array<Channel, modgen::Channels> channels_{};
    std::vector<HeldOver> held_;
    int position_ = 0;
    int row_ = 0;
    int visit_ = 0;
    int speed_ = DefaultSpeed;
    int jumpTo_ = -1;
    int breakTo_ = -1;
};

}  // namespace

std::vector<HeldOver> FindHeldOverNotes(const modgen::Song& song, const std::array<bool, modgen::SampleSlots>& looped) {
    return Player(song, looped).Run();
}
