// The built program's cursor, as the bytes it sends switch it off and on: off whenever the
// form paints or prints (the first page, each prompt, the closing screen), on only while an
// answer is typed, so that the only glyphs written behind a visible cursor are the echo of
// the keys typed, one write of its glyph each.

#include <gtest/gtest.h>

#include <string>

#include "form_session.hpp"
#include "form_texts.hpp"

namespace briq::testing {
namespace {

// The bytes written while the terminal's cursor was on (it is on when a terminal starts),
// control sequences and the cursor moves of BS, CR and LF left out.
std::string writtenWhileShown(const std::string& bytes) {
    std::string written;
    bool shown = true;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] != '\x1b') {
            const auto byte = static_cast<unsigned char>(bytes[i++]);
            if (shown && byte >= 0x20) written += static_cast<char>(byte);
            continue;
        }
        std::size_t end = i + 1;
        if (end < bytes.size() && bytes[end] == '[') {
            ++end;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        }
        const std::string sequence = bytes.substr(i, end + 1 - i);
        if (sequence == "\x1b[?25l") shown = false;
        if (sequence == "\x1b[?25h") shown = true;
        i = end + 1;
    }
    return written;
}

struct Terminal {
    const char* name;
    const char* term;
    VtermEncoding encoding;
};

void PrintTo(const Terminal& t, std::ostream* out) { *out << t.name; }

// Entries with the cursor's shape (Ss), so that each page the session checks is exact.
class CursorVisibility : public ::testing::TestWithParam<Terminal> {};

TEST_P(CursorVisibility, OnOnlyWhileAnAnswerIsTyped) {
    const Terminal& t = GetParam();
    const Upload upload{"The Harbour Board", "555 9000", "BRiQAPP", "sesame"};
    FormSession session({.encoding = t.encoding,
                         .upload = upload,
                         .adjust = [&](PtyOptions& o) {
                             o.environment.push_back(std::string("TERM=") + t.term);
                         }});
    ASSERT_TRUE(session.answerAll(sampleAnswers()));
    ASSERT_TRUE(session.closingScreen(upload));
    int status = -1;
    ASSERT_TRUE(session.creditLineAndExit(status));
    EXPECT_EQ(status, 0);

    std::string typed;
    for (const std::string& answer : sampleAnswers()) typed += session.typedBytes(answer);
    EXPECT_EQ(writtenWhileShown(session.run.received()), typed);
}

INSTANTIATE_TEST_SUITE_P(Terms, CursorVisibility,
                         ::testing::Values(Terminal{"xterm_256color", "xterm-256color", VtermEncoding::utf8},
                                           Terminal{"tmux_256color", "tmux-256color", VtermEncoding::utf8},
                                           Terminal{"xterm_door", "xterm-256color", VtermEncoding::cp437}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
