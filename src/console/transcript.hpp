#pragma once
// Standard output while it is redirected (not the console at start): what the form prints
// goes there as bytes instead of onto the page. Every byte is written as it is but the line
// ends (10 and 13), which go out as CR LF; and the column the next byte would reach on an
// 80-column console is counted, since printing's fit check asks for it.

#include <cstdint>
#include <string_view>

namespace briq {

class ConsoleStream;

class Transcript {
public:
    // Without a stream nothing is written, and nothing counted.
    explicit Transcript(ConsoleStream* stream) : stream_(stream) {}

    void put(std::uint8_t byte);
    void lineEnd() { put(13); }
    void write(std::string_view bytes);

    // From 1: up by one for each byte but 9-13, to the next 8k + 1 for a tab, back to 1
    // for 10-13.
    int column() const { return column_; }

private:
    ConsoleStream* stream_;
    int column_ = 1;
};

}  // namespace briq
