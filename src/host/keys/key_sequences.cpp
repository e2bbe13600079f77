#include "host/keys/key_sequences.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/ascii_case.hpp"
#include "console/key_event.hpp"

namespace briq::keyseq {

namespace {

// The keys terminals send sequences for, before modifiers.
enum class PcKey : std::uint8_t {
    up, down, left, right, home, end, pgUp, pgDn, ins, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, backTab,
};

// What the PC keyboard gives for each key, alone and with Shift, Ctrl or Alt. Where the PC
// has no code of its own for a combination it gives the plain key's code (Shift with the
// cursor block, Shift-Tab with anything), and so do we: Shift-Up is Up, as on the PC.
struct PcCodes {
    std::uint8_t plain, shift, ctrl, alt;
};
// F1 to F10 each numbered on from its F1, alone and with each modifier.
constexpr PcCodes functionKey(int number) {
    const auto on = static_cast<std::uint8_t>(number - 1);
    return {static_cast<std::uint8_t>(scan::f1 + on), static_cast<std::uint8_t>(scan::shiftF1 + on),
            static_cast<std::uint8_t>(scan::ctrlF1 + on), static_cast<std::uint8_t>(scan::altF1 + on)};
}
constexpr std::array<PcCodes, 23> kPcCodes{{
    {scan::up, scan::up, scan::ctrlUp, scan::altUp},
    {scan::down, scan::down, scan::ctrlDown, scan::altDown},
    {scan::left, scan::left, scan::ctrlLeft, scan::altLeft},
    {scan::right, scan::right, scan::ctrlRight, scan::altRight},
    {scan::home, scan::home, scan::ctrlHome, scan::altHome},
    {scan::end, scan::end, scan::ctrlEnd, scan::altEnd},
    {scan::pgUp, scan::pgUp, scan::ctrlPgUp, scan::altPgUp},
    {scan::pgDn, scan::pgDn, scan::ctrlPgDn, scan::altPgDn},
    {scan::ins, scan::ins, scan::ctrlIns, scan::altIns},
    {scan::del, scan::del, scan::ctrlDel, scan::altDel},
    functionKey(1), functionKey(2), functionKey(3), functionKey(4), functionKey(5),
    functionKey(6), functionKey(7), functionKey(8), functionKey(9), functionKey(10),
    {scan::f11, scan::shiftF11, scan::ctrlF11, scan::altF11},
    {scan::f12, scan::shiftF12, scan::ctrlF12, scan::altF12},
    {scan::shiftTab, scan::shiftTab, scan::shiftTab, scan::shiftTab},
}};
static_assert(functionKey(10).plain == scan::f10 && functionKey(10).alt == scan::altF10);

// Modifier bits, laid out as xterm counts them (its parameter is 1 + these bits).
constexpr std::uint8_t kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// The PC's keyboard routine looks at Alt first, then Ctrl, then Shift; so Ctrl-Shift-Left is
// Ctrl-Left and Ctrl-Alt-F1 is Alt-F1. Meta counts as Alt.
std::uint8_t pcScanCode(PcKey key, std::uint8_t modifiers) {
    const PcCodes& codes = kPcCodes[static_cast<std::size_t>(key)];
    if (modifiers & (kAlt | kMeta)) return codes.alt;
    if (modifiers & kCtrl) return codes.ctrl;
    if (modifiers & kShift) return codes.shift;
    return codes.plain;
}

struct FinalKey {
    char final;
    PcKey key;
    std::uint8_t modifiers;
};

// Esc [ <final>, also with an xterm modifier: Esc [ 1 ; 5 D.
constexpr FinalKey kCsiFinals[] = {
    {'A', PcKey::up, 0},       // VT100 style
    {'B', PcKey::down, 0},     // VT100 style
    {'C', PcKey::right, 0},    // VT100 style
    {'D', PcKey::left, 0},     // VT100 style
    {'H', PcKey::home, 0},     // xterm style
    {'F', PcKey::end, 0},      // xterm style
    {'P', PcKey::f1, 0},       // xterm style (modified F1-F4: Esc [ 1 ; 2 P)
    {'Q', PcKey::f2, 0},       // xterm style
    {'R', PcKey::f3, 0},       // xterm style
    {'S', PcKey::f4, 0},       // xterm style
    {'Z', PcKey::backTab, 0},  // xterm style
    {'a', PcKey::up, kShift},     // rxvt style
    {'b', PcKey::down, kShift},   // rxvt style
    {'c', PcKey::right, kShift},  // rxvt style
    {'d', PcKey::left, kShift},   // rxvt style
    {'K', PcKey::end, 0},    // ANSI-BBS style
    {'@', PcKey::ins, 0},    // ANSI-BBS style
    {'V', PcKey::pgUp, 0},   // ANSI-BBS style
    {'U', PcKey::pgDn, 0},   // ANSI-BBS style
    {'L', PcKey::ins, 0},    // ANSI (pc-term) style
};

// Esc O <final>. The keypad's application forms are not here: the keypad is never switched
// to application mode, so they do not come (and Esc O t would clash with the F5 below).
constexpr FinalKey kSs3Finals[] = {
    {'A', PcKey::up, 0},      // xterm style (application cursor keys)
    {'B', PcKey::down, 0},    // xterm style
    {'C', PcKey::right, 0},   // xterm style
    {'D', PcKey::left, 0},    // xterm style
    {'H', PcKey::home, 0},    // xterm style
    {'F', PcKey::end, 0},     // xterm style
    {'P', PcKey::f1, 0},      // VT100 style
    {'Q', PcKey::f2, 0},      // VT100 style
    {'R', PcKey::f3, 0},      // VT100 style
    {'S', PcKey::f4, 0},      // VT100 style
    {'a', PcKey::up, kCtrl},     // rxvt style
    {'b', PcKey::down, kCtrl},   // rxvt style
    {'c', PcKey::right, kCtrl},  // rxvt style
    {'d', PcKey::left, kCtrl},   // rxvt style
    {'t', PcKey::f5, 0},      // ANSI-BBS style
};

// Esc [ [ <final>.
constexpr FinalKey kLinuxFunctionFinals[] = {
    {'A', PcKey::f1, 0},  // Linux console
    {'B', PcKey::f2, 0},  // Linux console
    {'C', PcKey::f3, 0},  // Linux console
    {'D', PcKey::f4, 0},  // Linux console
    {'E', PcKey::f5, 0},  // Linux console
};

// Esc [ <number> ~, also with an xterm modifier (Esc [ 15 ; 5 ~) or an rxvt suffix.
struct NumberKey {
    int number;
    PcKey key;
    std::uint8_t modifiers;
};
constexpr NumberKey kTildeNumbers[] = {
    {1, PcKey::home, 0},   // VT220 style (Find; also Linux console, screen, tmux)
    {2, PcKey::ins, 0},    // VT220 style
    {3, PcKey::del, 0},    // VT220 style
    {4, PcKey::end, 0},    // VT220 style (Select; also Linux console, screen, tmux)
    {5, PcKey::pgUp, 0},   // VT220 style
    {6, PcKey::pgDn, 0},   // VT220 style
    {7, PcKey::home, 0},   // rxvt style
    {8, PcKey::end, 0},    // rxvt style
    {11, PcKey::f1, 0},    // rxvt style
    {12, PcKey::f2, 0},    // rxvt style
    {13, PcKey::f3, 0},    // rxvt style
    {14, PcKey::f4, 0},    // rxvt style
    {15, PcKey::f5, 0},    // VT220 style
    {17, PcKey::f6, 0},    // VT220 style
    {18, PcKey::f7, 0},    // VT220 style
    {19, PcKey::f8, 0},    // VT220 style
    {20, PcKey::f9, 0},    // VT220 style
    {21, PcKey::f10, 0},   // VT220 style
    {23, PcKey::f11, 0},   // VT220 style (also Shift-F1 on rxvt and Linux console)
    {24, PcKey::f12, 0},   // VT220 style (also Shift-F2 on rxvt and Linux console)
    {25, PcKey::f3, kShift},   // rxvt style, Linux console (F13-F20 are Shift-F3-F10)
    {26, PcKey::f4, kShift},   // rxvt style, Linux console
    {28, PcKey::f5, kShift},   // rxvt style, Linux console
    {29, PcKey::f6, kShift},   // rxvt style, Linux console
    {31, PcKey::f7, kShift},   // rxvt style, Linux console
    {32, PcKey::f8, kShift},   // rxvt style, Linux console
    {33, PcKey::f9, kShift},   // rxvt style, Linux console
    {34, PcKey::f10, kShift},  // rxvt style, Linux console
};

struct SuffixModifiers {
    char final;
    std::uint8_t modifiers;
};
constexpr SuffixModifiers kNumberSuffixes[] = {
    {'~', 0},               // VT220 style
    {'$', kShift},          // rxvt style
    {'^', kCtrl},           // rxvt style
    {'@', kCtrl | kShift},  // rxvt style
};

// Alt with a key is sent as Esc followed by the key. Each row of the PC keyboard numbers its
// Alt codes from the first key on; Shift makes no difference.
struct AltRow {
    std::string_view keys;
    std::uint8_t firstScanCode;
};
constexpr AltRow kAltRows[] = {
    {"qwertyuiop", scan::altQ},
    {"asdfghjkl", scan::altA},
    {"zxcvbnm", scan::altZ},
    {"1234567890", scan::alt1},
    {"-=", scan::altMinus},
};
constexpr std::uint8_t kEscTab = scan::shiftTab;  // Linux console: Shift-Tab is sent as Esc Tab

template <typename Table, typename Pred>
const auto* findIn(const Table& table, Pred pred) {
    auto it = std::find_if(std::begin(table), std::end(table), pred);
    return it == std::end(table) ? nullptr : &*it;
}

// The numeric parameters of a sequence ("15;5" -> 15, 5; empty ones are 0). Nothing for
// private forms (a leading < = > ?), which are reports, not keys.
struct Parameters {
    std::array<int, 4> values{};
    int count = 0;
};
std::optional<Parameters> parseParameters(std::string_view text) {
    Parameters p;
    if (text.empty()) return p;
    p.count = 1;
    for (char c : text) {
        if (c == ';') {
            if (p.count == static_cast<int>(p.values.size())) return std::nullopt;
            ++p.count;
        } else if (c >= '0' && c <= '9') {
            int& v = p.values[p.count - 1];
            v = std::min(v * 10 + (c - '0'), 9999);
        } else {
            return std::nullopt;
        }
    }
    return p;
}

// xterm's modifier parameter is 1 + the modifier bits; 0 or a missing one means none.
std::uint8_t xtermModifiers(int parameter) {
    return parameter > 1 ? static_cast<std::uint8_t>((parameter - 1) & 0x0F) : 0;
}

std::optional<std::uint8_t> finalKey(std::span<const FinalKey> table, char final,
                                     std::uint8_t modifiers) {
    const FinalKey* k = findIn(table, [&](const FinalKey& e) { return e.final == final; });
    if (!k) return std::nullopt;
    return pcScanCode(k->key, k->modifiers | modifiers);
}

// Letter forms carry the modifier last: xterm's Esc [ 1 ; 5 D and older terminals' Esc [ 5 D
// or Esc O 5 D.
std::optional<std::uint8_t> letterKey(std::span<const FinalKey> table, std::string_view params,
                                      char final) {
    auto p = parseParameters(params);
    if (!p) return std::nullopt;
    int modifier = p->count > 0 ? p->values[p->count - 1] : 0;
    return finalKey(table, final, xtermModifiers(modifier));
}

std::optional<std::uint8_t> numberKey(const Parameters& p, char final) {
    const SuffixModifiers* suffix =
        findIn(kNumberSuffixes, [&](const SuffixModifiers& s) { return s.final == final; });
    if (!suffix || p.count < 1 || p.count > 2) return std::nullopt;
    const NumberKey* k =
        findIn(kTildeNumbers, [&](const NumberKey& e) { return e.number == p.values[0]; });
    if (!k) return std::nullopt;
    std::uint8_t modifiers = k->modifiers | suffix->modifiers;
    if (p.count == 2) modifiers |= xtermModifiers(p.values[1]);
    return pcScanCode(k->key, modifiers);
}

std::optional<std::uint8_t> csiKey(std::string_view body, char final) {
    if (body == "[") return finalKey(kLinuxFunctionFinals, final, 0);
    // A number before ~ $ ^ @ names the key; without one, @ is the ANSI-BBS Ins.
    if (!body.empty() && findIn(kNumberSuffixes, [&](auto& s) { return s.final == final; })) {
        auto p = parseParameters(body);
        return p ? numberKey(*p, final) : std::nullopt;
    }
    return letterKey(kCsiFinals, body, final);
}

}  // namespace

std::optional<std::uint8_t> scanCodeOf(std::span<const std::uint8_t> sequence) {
    if (sequence.size() < 3 || sequence[0] != 0x1B) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(sequence.data()), sequence.size());
    std::string_view body = text.substr(2, text.size() - 3);
    char final = text.back();
    if (text[1] == '[') return csiKey(body, final);
    if (text[1] == 'O') return letterKey(kSs3Finals, body, final);
    return std::nullopt;
}

std::optional<std::uint8_t> escPairScanCode(std::uint8_t byte) {
    if (byte == '\t') return kEscTab;
    if (byte == 0 || byte >= 0x80) return std::nullopt;
    char key = ascii::toLower(static_cast<char>(byte));
    for (const AltRow& row : kAltRows) {
        auto at = row.keys.find(key);
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScanCode + at);
    }
    return std::nullopt;
}

}  // namespace briq::keyseq
