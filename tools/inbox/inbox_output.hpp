#pragma once
// Where the inbox's words go: complaints on standard error under its name, and output on
// standard output in large writes, so that a long list costs few system calls.

#include <string>
#include <string_view>

namespace briq::inbox {

inline constexpr std::string_view kProgramName = "briq-req-inbox";

// "briq-req-inbox: <message>" and a line end on standard error.
void complain(std::string_view message);

class StandardOutput {
public:
    StandardOutput() = default;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;
    ~StandardOutput() { flush(); }

    // Text to add to; written out once it is large, or at flush.
    std::string& text() { return text_; }
    void flushWhenLarge();
    void flush();

private:
    std::string text_;
};

}  // namespace briq::inbox
