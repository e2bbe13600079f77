#include "host/keys/key_decoder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "console/cp437.hpp"
#include "console/key_actions.hpp"
#include "console/utf8.hpp"
#include "host/keys/key_sequences.hpp"

namespace briq {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 32;  // longer ones are junk: swallowed, not stored
constexpr std::chrono::milliseconds kLongestEscDelay{10'000};

// ECMA-48 byte classes inside a control sequence.
bool isMiddle(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }  // parameter, intermediate
bool isParameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool isFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// A plain byte as the key it is.
KeyEvent plainKey(std::uint8_t b) {
    if (b == 0x00) return KeyEvent::extended(scan::ctrl2);  // Ctrl-2 / Ctrl-Space
    if (b == 0x7F) return KeyEvent::character(8);          // the Backspace key on most terminals
    return KeyEvent::character(b);
}

}  // namespace

KeyDecoder::KeyDecoder(Options options) : options_(options) {}

void KeyDecoder::push(std::span<const std::uint8_t> bytes, std::chrono::milliseconds now) {
    resolveExpired(now);  // what waited for these bytes waited too long
    for (std::uint8_t b : bytes) feed(b, now);
}

bool KeyDecoder::timesPushOf(std::span<const std::uint8_t> bytes) const {
    return deadline() || std::find(bytes.begin(), bytes.end(), kEsc) != bytes.end();
}

std::optional<KeyInput> KeyDecoder::next(std::chrono::milliseconds now) {
    const KeyInput* ready = peek(now);
    if (ready == nullptr) return std::nullopt;
    const KeyInput input = *ready;
    ready_.pop();
    return input;
}

const KeyInput* KeyDecoder::peek(std::chrono::milliseconds now) {
    if (ready_.empty()) resolveExpired(now);
    return ready_.empty() ? nullptr : &ready_.front();
}

bool KeyDecoder::hasPendingBytes() const { return state_ != State::ground; }

void KeyDecoder::clear() {
    ready_.clear();
    reset();
}

void KeyDecoder::resolveExpired(std::chrono::milliseconds now) {
    auto due = deadline();
    if (!due || now < *due) return;
    if (state_ == State::escape) {
        emit(KeyEvent::character(kEsc));
    } else {
        emit(KeyEvent::extended(*keyseq::escPairScanCode('O')));  // Esc O: Alt-O
    }
    reset();
}

void KeyDecoder::feed(std::uint8_t b, std::chrono::milliseconds now) {
    switch (state_) {
    case State::ground: startFresh(b, now); break;
    case State::escape: afterEscape(b, now); break;
    case State::csi: inCsi(b, now); break;
    case State::linuxFunction: inLinuxFunction(b, now); break;
    case State::ss3: inSs3(b, now); break;
    case State::utf8: inUtf8(b, now); break;
    }
}

void KeyDecoder::startFresh(std::uint8_t b, std::chrono::milliseconds now) {
    if (b == kEsc) {
        state_ = State::escape;
        pending_.assign(1, b);
        escTime_ = now;
    } else if (options_.utf8 && b >= 0x80) {
        utf8Length_ = utf8::wellFormedLength(b);  // 0 for a byte that cannot lead
        if (utf8Length_ == 0) return emitBell();
        state_ = State::utf8;
        pending_.assign(1, b);
    } else {
        emit(plainKey(b));
    }
}

void KeyDecoder::afterEscape(std::uint8_t b, std::chrono::milliseconds now) {
    if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::csi : State::ss3;
        collect(b);
    } else if (b == kEsc) {
        emit(KeyEvent::character(kEsc));  // the first Esc is the key; the second may begin more
        escTime_ = now;
    } else if (auto code = keyseq::escPairScanCode(b)) {
        emit(KeyEvent::extended(*code));
        reset();
    } else {
        emit(KeyEvent::character(kEsc));
        reset();
        startFresh(b, now);
    }
}

void KeyDecoder::inCsi(std::uint8_t b, std::chrono::milliseconds now) {
    // rxvt ends its Shift sequences with $ (Esc [ 2 3 $), a byte that ECMA-48 counts among
    // the intermediates: after a bare number it is the final byte.
    bool rxvtDollar = b == '$' && pending_.size() > 2 &&
                      std::all_of(pending_.begin() + 2, pending_.end(), isDigit);
    if (b == '[' && pending_.size() == 2) {
        state_ = State::linuxFunction;
        collect(b);
    } else if (isFinal(b) || rxvtDollar) {
        finishSequence(b);
    } else if (isMiddle(b)) {
        collect(b);
    } else {
        breakOff(b, now);
    }
}

void KeyDecoder::inLinuxFunction(std::uint8_t b, std::chrono::milliseconds now) {
    if (isFinal(b)) return finishSequence(b);
    breakOff(b, now);
}

void KeyDecoder::inSs3(std::uint8_t b, std::chrono::milliseconds now) {
    if (isFinal(b)) return finishSequence(b);
    if (isParameter(b)) return collect(b);  // older modifier forms: Esc O 5 D, Esc O 2 P
    if (pending_.size() > 2) return breakOff(b, now);
    emit(KeyEvent::extended(*keyseq::escPairScanCode('O')));  // Esc O then a plain byte
    reset();
    startFresh(b, now);
}

void KeyDecoder::inUtf8(std::uint8_t b, std::chrono::milliseconds now) {
    if ((b & 0xC0) != 0x80) {  // cut short: the bell for what came, then b by itself
        emitBell();
        reset();
        return startFresh(b, now);
    }
    pending_.push_back(b);
    if (pending_.size() == utf8Length_) finishUtf8();
}

void KeyDecoder::collect(std::uint8_t b) {
    if (pending_.size() < kLongestSequence) {
        pending_.push_back(b);
    } else {
        overlong_ = true;
    }
}

void KeyDecoder::finishSequence(std::uint8_t final) {
    collect(final);
    if (!overlong_) {
        if (auto code = keyseq::scanCodeOf(pending_)) emit(KeyEvent::extended(*code));
    }
    reset();
}

// A byte that cannot belong to a sequence ends it: the sequence is dropped unread, and the
// byte (Enter, another Esc, ...) is taken as it would be anywhere.
void KeyDecoder::breakOff(std::uint8_t b, std::chrono::milliseconds now) {
    reset();
    startFresh(b, now);
}

namespace {

// The glyphs of CP437's codes below 32 (such as U+2665 for 3) arrive as those codes, which are
// also the control keys (3 is Ctrl-C). A pasted heart must not end the run nor a note accept
// the line: such a glyph is taken only where its code is inserted as a character anyway.
bool typedAsGlyph(std::uint8_t byte) {
    return byte >= 32 || actionFor(KeyEvent::character(byte)).action == EditAction::insert;
}

}  // namespace

void KeyDecoder::finishUtf8() {
    // Lead and continuations were checked as they came; what is left is the value: overlong,
    // a surrogate or beyond Unicode is the bell too.
    const utf8::Decoded c = utf8::decodeFront(
        std::string_view(reinterpret_cast<const char*>(pending_.data()), pending_.size()));
    auto byte = c.fault == utf8::Fault::none ? cp437::fromUnicode(c.codePoint) : std::nullopt;
    reset();
    if (byte && typedAsGlyph(*byte)) {
        emit(KeyEvent::character(*byte));
    } else {
        emitBell();
    }
}

void KeyDecoder::emit(KeyEvent key) { ready_.push(KeyInput::of(key)); }

void KeyDecoder::emitBell() { ready_.push(KeyInput::bell()); }

void KeyDecoder::reset() {
    state_ = State::ground;
    pending_.clear();
    overlong_ = false;
    utf8Length_ = 0;
}

std::chrono::milliseconds escDelayFromEnvironment(const char* escdelayValue) {
    if (escdelayValue == nullptr) return kDefaultEscDelay;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(escdelayValue, &end, 0);
    bool number = end != escdelayValue && *end == '\0' && errno == 0 && value >= 0;
    if (!number) return kDefaultEscDelay;
    std::chrono::milliseconds asked{value};
    return std::clamp(asked, kDefaultEscDelay, kLongestEscDelay);
}

}  // namespace briq
