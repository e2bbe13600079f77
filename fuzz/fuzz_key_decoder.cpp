// Terminal input as it may come: bytes in chunks, with pauses between them. The input is
// one options byte (bit 0: UTF-8; bits 1-2: the Esc wait), then records of a pause in
// milliseconds, a chunk length and the chunk. The clock is ours, so each run is exact.
//
// One decoder takes each chunk whole, as the host reads it; a second takes the same bytes one
// at a time, at the same times, and must give the same keys. The second also checks each
// byte: a plain byte after a finished key is that key at once; in raw mode a byte from 0x80
// is always a character and never starts or stays in a sequence; what waits for more bytes
// stays small; an Esc deadline is never left passed. At the end, after a long pause, Enter
// must come out as Enter: nothing is stuck half-read.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/key_event.hpp"
#include "host/keys/key_decoder.hpp"
#include "support/invariant.hpp"

namespace {

using briq::KeyInput;
using briq::KeyDecoder;
using briq::KeyEvent;
using briq::fuzzing::broken;
using std::chrono::milliseconds;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::size_t kLongestHeld = 32;  // the longest sequence the decoder keeps
constexpr std::array<milliseconds, 4> kEscDelays{milliseconds{50}, milliseconds{51},
                                                 milliseconds{120}, milliseconds{1000}};
constexpr milliseconds kLongPause{20'000};

bool same(const KeyInput& a, const KeyInput& b) {
    return a.kind == b.kind && (a.kind == KeyInput::Kind::bell || a.key == b.key);
}

bool isKey(const KeyInput& input, KeyEvent key) {
    return input.kind == KeyInput::Kind::key && input.key == key;
}

KeyEvent plainKey(std::uint8_t b) {
    if (b == 0x00) return KeyEvent::extended(briq::scan::ctrl2);
    if (b == 0x7F) return KeyEvent::character(8);
    return KeyEvent::character(b);
}

// Takes every input that is ready at `now`.
std::vector<KeyInput> drain(KeyDecoder& decoder, milliseconds now) {
    std::vector<KeyInput> taken;
    while (auto input = decoder.next(now)) taken.push_back(*input);
    if (auto due = decoder.deadline(); due && *due <= now) broken("an Esc deadline left passed");
    return taken;
}

// What the host does while it waits for bytes due at `arrival`: it wakes at each Esc
// deadline before then and takes what that deadline gives.
void waitUntil(KeyDecoder& decoder, milliseconds arrival, std::vector<KeyInput>& out) {
    while (auto due = decoder.deadline()) {
        if (*due > arrival) break;
        for (const KeyInput& input : drain(decoder, *due)) out.push_back(input);
    }
}

class Checker {
public:
    explicit Checker(KeyDecoder::Options options)
        : options_(options), whole_(options), single_(options) {}

    void chunk(milliseconds arrival, std::span<const std::uint8_t> bytes) {
        waitUntil(whole_, arrival, wholeOut_);
        waitUntil(single_, arrival, singleOut_);
        whole_.push(bytes, arrival);
        for (const KeyInput& input : drain(whole_, arrival)) wholeOut_.push_back(input);
        for (std::uint8_t b : bytes) byte(b, arrival);
        pushed_ += bytes.size();
    }

    void finish(milliseconds now) {
        const std::array<std::uint8_t, 1> enter{kEnter};
        chunk(now + kLongPause, enter);
        if (wholeOut_.size() != singleOut_.size())
            broken("the same keys, read whole or byte by byte");
        for (std::size_t i = 0; i < wholeOut_.size(); ++i)
            if (!same(wholeOut_[i], singleOut_[i]))
                broken("the same keys, read whole or byte by byte");
        if (whole_.hasPendingBytes() || wholeOut_.empty() ||
            !isKey(wholeOut_.back(), KeyEvent::character(kEnter)))
            broken("after a long pause Enter is Enter: nothing stays half-read");
        if (wholeOut_.size() > pushed_) broken("no more inputs than bytes");
        whole_.clear();
        if (whole_.hasPendingBytes() || whole_.next(now + 2 * kLongPause)) broken("clear empties");
    }

private:
    void byte(std::uint8_t b, milliseconds now) {
        const bool wasPending = single_.hasPendingBytes();
        single_.push(std::span(&b, 1), now);
        const std::vector<KeyInput> taken = drain(single_, now);
        singleOut_.insert(singleOut_.end(), taken.begin(), taken.end());

        if (single_.pendingByteCount() > kLongestHeld) broken("what waits for more stays small");
        if (taken.size() > 2) broken("one byte gives at most two inputs");
        const bool raw8 = !options_.utf8 && b >= 0x80;
        if (!wasPending && b != kEsc && (b < 0x80 || raw8)) {
            if (taken.size() != 1 || !isKey(taken[0], plainKey(b)))
                broken("a plain byte after a finished key is that key at once");
        }
        if (raw8 && (single_.hasPendingBytes() || taken.empty() ||
                     !isKey(taken.back(), KeyEvent::character(b))))
            broken("in raw mode a byte from 0x80 is a character and ends any sequence");
    }

    KeyDecoder::Options options_;
    KeyDecoder whole_;
    KeyDecoder single_;
    std::vector<KeyInput> wholeOut_;
    std::vector<KeyInput> singleOut_;
    std::size_t pushed_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    if (input.empty()) return 0;
    KeyDecoder::Options options;
    options.utf8 = (input[0] & 1) != 0;
    options.escDelay = kEscDelays[(input[0] >> 1) & 3];
    input = input.subspan(1);

    Checker checker(options);
    milliseconds now{0};
    while (input.size() >= 2) {
        now += milliseconds{input[0]};
        const std::size_t length = std::min<std::size_t>(input[1], input.size() - 2);
        checker.chunk(now, input.subspan(2, length));
        input = input.subspan(2 + length);
    }
    checker.finish(now);
    return 0;
}
