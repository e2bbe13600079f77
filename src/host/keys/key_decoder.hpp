#pragma once
// Terminal input bytes -> key presses. Pure: the caller hands in the bytes and the time they
// were read, and asks for keys; nothing here reads a clock, a file or the environment. Push
// bytes as soon as they are read, and read what is waiting before asking for the next key,
// so that the time of each byte is the time it came.
//
// Rules, in short:
// - Plain bytes are characters; 0x7F and 0x08 are both Backspace (8); 0x00 is Ctrl-2.
// - Escape sequences of the xterm, VT220, rxvt, Linux console and ANSI-BBS families are the
//   PC keys they stand for (key_sequences.hpp). A sequence no key sends is swallowed whole.
// - Esc followed by a letter, a digit, minus or equals is that Alt key; followed by Esc it is
//   the Esc key, and the second Esc starts afresh; followed by any other byte that cannot
//   continue a sequence it is the Esc key at once, and the byte is taken by itself.
// - Esc alone, or Esc O (which is also Alt-O), waits `escDelay` from the time the Esc came
//   for what follows; then it is the Esc key, or Alt-O.
// - Once Esc [ or Esc O and a parameter have come, no hand typed them within the delay: it
//   is a terminal's sequence, perhaps split by a slow link, and it is finished by its final
//   byte whenever that comes, so the user gets the key they pressed and no stray text. The
//   price: Alt-[ (a key with no use here) takes the next key as its final byte. A control
//   byte or an Esc inside a sequence breaks it off and is then taken as usual.
// - Without UTF-8, bytes 0x80-0xFF are CP437 characters and never start a sequence. With
//   UTF-8 they are decoded to CP437; a character CP437 lacks, and malformed UTF-8, give a
//   bell instead of a key. Bytes below 0x80 are controls and text as themselves either way.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/key_event.hpp"

namespace briq {

// The Esc wait. Others use 25 to 50 ms; we take the top of that range because callers reach
// us over telnet relays and serial-speed links, where the bytes of one key can come tens of
// milliseconds apart, and an Esc that acts 50 ms late still feels instant (a person notices
// from about 100 ms). ESCDELAY raises it for slower links.
inline constexpr std::chrono::milliseconds kDefaultEscDelay{50};

class KeyDecoder {
public:
    struct Options {
        bool utf8 = false;
        std::chrono::milliseconds escDelay{kDefaultEscDelay};
    };

    explicit KeyDecoder(Options options);

    // Bytes read from the terminal at `now`.
    void push(std::span<const std::uint8_t> bytes, std::chrono::milliseconds now);
    // Whether a push of `bytes` looks at `now`: only an Esc is timed, one that waits or one
    // among the bytes. Otherwise any time will do, and the clock need not be read.
    bool timesPushOf(std::span<const std::uint8_t> bytes) const;
    // The next complete input, if any: a key, or a bell for a typed character CP437 lacks
    // (dropped); never a resize. A pending Esc (or Esc O) is resolved once now >= the time of
    // the Esc + escDelay.
    std::optional<KeyInput> next(std::chrono::milliseconds now);
    // The input next() would give, left in place; null when there is none.
    const KeyInput* peek(std::chrono::milliseconds now);
    // The input ready now, with no Esc resolved by the clock; and taking it. Inline: a paste
    // takes millions of keys through them.
    const KeyInput* front() const { return ready_.empty() ? nullptr : &ready_.front(); }
    void pop() { ready_.pop(); }
    // When next() could produce something without more bytes (the Esc deadline), if pending.
    std::optional<std::chrono::milliseconds> deadline() const {
        const bool waits = state_ == State::escape || (state_ == State::ss3 && pending_.size() == 2);
        if (!waits) return std::nullopt;
        return escTime_ + options_.escDelay;
    }
    // True while bytes of an unfinished sequence (or UTF-8 character) wait for more.
    bool hasPendingBytes() const;
    // How many bytes of that unfinished sequence are kept: a handful at most, however long
    // the junk that comes.
    std::size_t pendingByteCount() const { return pending_.size(); }
    // Throws away everything not yet taken (type-ahead discarded).
    void clear();

private:
    enum class State { ground, escape, csi, linuxFunction, ss3, utf8 };

    // The decoded inputs not taken yet. A key source reads bytes only once the inputs before
    // are taken, so the queue empties between reads and starts again at its front: every key
    // goes through the same few cache lines, and no memory is taken or given back per key.
    class InputQueue {
    public:
        bool empty() const { return next_ == items_.size(); }
        const KeyInput& front() const { return items_[next_]; }
        void push(const KeyInput& input) { items_.push_back(input); }
        void pop() {
            if (++next_ == items_.size()) clear();
        }
        void clear() {
            items_.clear();
            next_ = 0;
        }

    private:
        std::vector<KeyInput> items_;
        std::size_t next_ = 0;
    };

    void resolveExpired(std::chrono::milliseconds now);
    void feed(std::uint8_t b, std::chrono::milliseconds now);
    void startFresh(std::uint8_t b, std::chrono::milliseconds now);
    void afterEscape(std::uint8_t b, std::chrono::milliseconds now);
    void inCsi(std::uint8_t b, std::chrono::milliseconds now);
    void inLinuxFunction(std::uint8_t b, std::chrono::milliseconds now);
    void inSs3(std::uint8_t b, std::chrono::milliseconds now);
    void inUtf8(std::uint8_t b, std::chrono::milliseconds now);
    void collect(std::uint8_t b);
    void finishSequence(std::uint8_t final);
    void breakOff(std::uint8_t b, std::chrono::milliseconds now);
    void finishUtf8();
    void emit(KeyEvent key);
    void emitBell();
    void reset();

    Options options_;
    InputQueue ready_;  // the one queue of decoded keys: the key source takes from it
    State state_ = State::ground;
    std::vector<std::uint8_t> pending_;  // the unfinished sequence or character, as it came
    bool overlong_ = false;              // pending_ stopped growing; the sequence is junk
    std::size_t utf8Length_ = 0;
    std::chrono::milliseconds escTime_{0};
};

// The Esc wait for an ESCDELAY value: milliseconds as ncurses reads them (a whole,
// non-negative number, decimal, 0x hex or 0 octal). It only raises the wait: people set small
// values for programs whose own wait is a second, and a shorter wait than ours would only
// split keys. Capped at 10 s. The default when the value is missing or not a number.
std::chrono::milliseconds escDelayFromEnvironment(const char* escdelayValue);

}  // namespace briq
