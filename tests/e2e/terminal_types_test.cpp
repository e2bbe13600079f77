// The built program under each common TERM, in both encodings: every control sequence it
// writes must be one the terminal's terminfo entry has, and the ones it has are used. The
// table says what the entries hold (as infocmp shows them), not what the program thinks.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "form_texts.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

using std::chrono::milliseconds;

// The kinds of control sequence whose use depends on the entry.
struct Allowed {
    bool cursorShape;      // Ss: CSI n SP q
    bool autowrap;         // smam/rmam: CSI ?7 h/l
    bool cursorVisibility; // civis/cnorm: CSI ?25 l/h
    bool directColour;     // 24-bit SGR, with COLORTERM=truecolor set
    bool eraseCharacters;  // ech: CSI n X
    bool columnAddress;    // hpa: CSI n G
    bool scrollRegion;     // csr: CSI r, the whole screen again at the take-over
    bool insertModeOff;    // rmir: CSI 4 l, at the take-over
};

// How the entry's terminals take colours and erases.
struct Colours {
    bool backgroundErase;  // bce: erases fill with the pen's background
    int count;             // colors: 0 for none
};

struct TermCase {
    const char* name;       // for the test's name
    const char* term;       // nullptr: TERM unset
    VtermEncoding encoding;
    Allowed allowed;
    Colours colours;
};

void PrintTo(const TermCase& c, std::ostream* out) { *out << c.name; }

constexpr VtermEncoding kUtf8 = VtermEncoding::utf8;
constexpr VtermEncoding kCp437 = VtermEncoding::cp437;

// No entry: the ANSI set under UTF-8; raw code page 437 is a door's, for ANSI-BBS terminals,
// whose set an entry can add to.
constexpr Allowed kAnsiSet{true, true, true, true, true, true, false, false};
constexpr Allowed kAnsiBbsSet{false, false, true, false, false, false, false, false};
constexpr Colours kAnsiColours{true, 16};
constexpr Colours kAnsiBbsColours{true, 8};  // bright foregrounds as bold, erase in colour

const std::vector<TermCase> kCases = [] {
    struct Entry {
        const char* name;
        const char* term;
        Allowed allowed;
        Colours colours;
    };
    const Entry entries[] = {
        {"xterm_256color", "xterm-256color", {true, true, true, true, true, true, true, true}, {true, 256}},
        {"tmux_256color", "tmux-256color", {true, false, true, true, false, true, true, true}, {false, 256}},
        {"screen", "screen", {false, false, true, false, false, true, true, true}, {false, 8}},
        {"screen_256color", "screen-256color", {false, false, true, false, false, true, true, true}, {false, 256}},
        {"linux", "linux", {false, true, true, true, true, true, true, true}, {true, 8}},
        {"vt100", "vt100", {false, true, false, false, false, false, true, false}, {false, 0}},
        {"vt220", "vt220", {false, true, true, false, true, false, true, true}, {false, 0}},
        {"ansi", "ansi", {false, false, false, true, true, true, false, false}, {false, 8}},
    };
    std::vector<TermCase> cases;
    for (const Entry& e : entries) {
        cases.push_back({e.name, e.term, kUtf8, e.allowed, e.colours});
        // A door's caller: the ANSI-BBS set hides the cursor too, and wraps whatever it is
        // told, so autowrap is never switched; its terminal is not the entry's, whose modes
        // are not put back there.
        Allowed door = e.allowed;
        door.cursorVisibility = true;
        door.autowrap = false;
        door.scrollRegion = false;
        door.insertModeOff = false;
        cases.push_back({e.name, e.term, kCp437, door, kAnsiBbsColours});
    }
    for (const auto& [name, term] : {std::pair{"unset", (const char*)nullptr},
                                     std::pair{"unknown", "no-such-terminal"}}) {
        cases.push_back({name, term, kUtf8, kAnsiSet, kAnsiColours});
        cases.push_back({name, term, kCp437, kAnsiBbsSet, kAnsiBbsColours});
    }
    return cases;
}();

struct Sequence {
    std::string text;  // ESC and all
    char final = 0;
    std::string parameters;
    std::string intermediates;
};

// The control sequences in what the program wrote; anything after ESC that is not CSI is
// kept whole, final 0, and fails the test.
std::vector<Sequence> sequencesIn(const std::string& bytes) {
    std::vector<Sequence> found;
    for (std::size_t i = bytes.find('\x1b'); i != std::string::npos; i = bytes.find('\x1b', i)) {
        Sequence s;
        std::size_t at = i + 1;
        if (at < bytes.size() && bytes[at] == '[') {
            ++at;
            while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) s.parameters += bytes[at++];
            while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) s.intermediates += bytes[at++];
            if (at < bytes.size()) s.final = bytes[at++];
        } else if (at < bytes.size()) {
            ++at;
        }
        s.text = bytes.substr(i, at - i);
        found.push_back(s);
        i = at;
    }
    return found;
}

std::string shown(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    return out;
}

// What kind a sequence is, in the terms of the table; "" for the ones every terminal here
// takes (cursor addressing and moves, SGR in 16 colours, erase in line and display, insert).
std::string kindOf(const Sequence& s) {
    if (s.final == 0) return "not CSI";
    if (s.final == 'q' && s.intermediates == " ") return "cursor shape";
    if (s.parameters == "?7" && (s.final == 'h' || s.final == 'l')) return "autowrap";
    if (s.parameters == "?25" && (s.final == 'h' || s.final == 'l')) return "cursor visibility";
    if (s.final == 'm' && (s.parameters.find("38;2;") != std::string::npos ||
                           s.parameters.find("48;2;") != std::string::npos))
        return "24-bit colour";
    if (s.final == 'X') return "erase characters";
    if (s.final == 'G') return "column address";
    if (s.final == 'r' && s.parameters.empty()) return "scroll region";
    if (s.final == 'l' && s.parameters == "4") return "insert mode off";
    const std::string common = "HABCDJKm@";
    if (!s.intermediates.empty() || s.parameters.starts_with('?') ||
        common.find(s.final) == std::string::npos)
        return "unexpected";
    return "";
}

// The SGR parameters of a sequence, an empty one read as 0.
std::vector<int> sgrParameters(const Sequence& s) {
    std::vector<int> params;
    std::size_t from = 0;
    while (true) {
        const std::size_t to = s.parameters.find(';', from);
        const std::string p = s.parameters.substr(from, to == std::string::npos ? to : to - from);
        params.push_back(p.empty() ? 0 : std::stoi(p));
        if (to == std::string::npos) return params;
        from = to + 1;
    }
}

// What the colours sent say against the entry: no erase while a background is set where the
// terminal would erase to its own; no 90-107 where it has 8 colours; no colour where none.
std::vector<std::string> colourFaults(const std::vector<Sequence>& sequences, const Colours& colours) {
    std::vector<std::string> faults;
    bool backgroundSet = false;
    for (const Sequence& s : sequences) {
        if (s.final == 'm' && s.intermediates.empty()) {
            const std::vector<int> params = sgrParameters(s);
            for (std::size_t i = 0; i < params.size(); ++i) {
                const int p = params[i];
                const bool colour = (p >= 30 && p <= 49) || (p >= 90 && p <= 107);
                if (colour && colours.count == 0) faults.push_back("a colour: " + shown(s.text));
                if (p >= 90 && p <= 107 && colours.count == 8)
                    faults.push_back("a bright colour of 16: " + shown(s.text));
                if (p == 0 || p == 49) backgroundSet = false;
                if ((p >= 40 && p <= 48) || (p >= 100 && p <= 107)) backgroundSet = true;
                if (p == 38 || p == 48) i = params.size();  // its own parameters follow
            }
        }
        const bool erase = s.final == 'J' || s.final == 'K' || s.final == 'X';
        if (erase && backgroundSet && !colours.backgroundErase)
            faults.push_back("an erase in a set background: " + shown(s.text));
    }
    return faults;
}

class TerminalTypes : public ::testing::TestWithParam<TermCase> {};

// Shows the first question, types two characters, switches insert mode (the cursor's shape
// changes) and goes Home, then is terminated: every kind of sequence of a run goes out.
TEST_P(TerminalTypes, SendsOnlyWhatTheEntryHas) {
    const TermCase& c = GetParam();
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyOptions options{.directory = folder.path(), .encoding = c.encoding};
    options.environment = {"COLORTERM=truecolor", c.term ? std::string("TERM=") + c.term : "TERM"};
    PtyRun run(BRIQ_REQ_BINARY, options);
    ASSERT_TRUE(run.waitForCursor(question(1).row, question(1).column)) << run.dump();
    run.type("Mi");
    run.type(VtermKey::insert);
    run.type(VtermKey::home);
    ASSERT_TRUE(run.waitForCursor(question(1).row, question(1).column)) << run.dump();
    run.settle(milliseconds(50));
    run.sendSignal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 128 + SIGTERM);

    const Allowed& allowed = c.allowed;
    const std::pair<const char*, bool> expected[] = {
        {"cursor shape", allowed.cursorShape},
        {"autowrap", allowed.autowrap},
        {"cursor visibility", allowed.cursorVisibility},
        {"24-bit colour", allowed.directColour},
        {"erase characters", allowed.eraseCharacters},
        {"column address", allowed.columnAddress},
        {"scroll region", allowed.scrollRegion},
        {"insert mode off", allowed.insertModeOff},
    };
    std::set<std::string> used;
    for (const Sequence& s : sequencesIn(run.received())) {
        const std::string kind = kindOf(s);
        if (kind.empty()) continue;
        used.insert(kind);
        bool fine = false;
        for (const auto& [name, yes] : expected) fine = fine || (kind == name && yes);
        EXPECT_TRUE(fine) << kind << ": " << shown(s.text);
    }
    for (const std::string& fault : colourFaults(sequencesIn(run.received()), c.colours))
        ADD_FAILURE() << fault;
    // What the entry has and the run needs is used: the cursor's shape for insert mode, the
    // hand-back of autowrap and visibility, the exact colours where they are allowed, and
    // the modes put back at the take-over.
    for (const char* needed : {"cursor shape", "autowrap", "cursor visibility", "24-bit colour",
                               "scroll region", "insert mode off"}) {
        for (const auto& [name, yes] : expected) {
            const bool wanted = yes && std::string(name) == needed;
            EXPECT_TRUE(!wanted || used.contains(needed)) << needed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalTypes, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             return std::string(info.param.name) +
                                    (info.param.encoding == kUtf8 ? "_utf8" : "_cp437");
                         });

// A terminal that cannot place the cursor gets nothing drawn: one line says why, and the
// exit status is the one kept for it. A hard-copy entry (tty33) prints on paper; its entry
// loads, unlike the ones curses refuses outright. vt52 and adm3a place the cursor, but not
// with the ANSI sequences the page is drawn with.
class TerminalTypesRefused : public ::testing::TestWithParam<std::pair<const char*, VtermEncoding>> {};

TEST_P(TerminalTypesRefused, WithoutCursorAddressingNothingIsDrawn) {
    const auto& [term, encoding] = GetParam();
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path(),
                                 .environment = {std::string("TERM=") + term},
                                 .encoding = encoding});
    EXPECT_EQ(run.waitForExit(), 3);
    EXPECT_EQ(run.received(), "");
    EXPECT_EQ(run.standardError(),
              std::string("briq-req: the form needs a terminal with cursor addressing; TERM is ") +
                  term + "\n");
    EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
}

INSTANTIATE_TEST_SUITE_P(Entries, TerminalTypesRefused,
                         ::testing::Values(std::pair{"dumb", kUtf8}, std::pair{"glasstty", kUtf8},
                                           std::pair{"tty33", kUtf8}, std::pair{"tty33", kCp437},
                                           std::pair{"vt52", kUtf8}, std::pair{"adm3a", kCp437}),
                         [](const auto& info) {
                             return std::string(info.param.first) +
                                    (info.param.second == kUtf8 ? "_utf8" : "_cp437");
                         });

}  // namespace
}  // namespace briq::testing
