/*
 * Passes bytes to the stream one at a time and keeps the column count in step with them.
 */
#include "console/transcript.hpp"

#include "console/ports.hpp"

namespace briq {

void Transcript::put(std::uint8_t byte) {
    if (!stream_) return;
    if (byte == 10 || byte == 13) {
        stream_->write("\r\n");
    } else {
        const char c = static_cast<char>(byte);
        stream_->write(std::string_view(&c, 1));
    }
    // From column 9 a tab gives (8 / 8 + 1) * 8 + 1 = 17.
    if (byte == 9)
        column_ = ((column_ - 1) / 8 + 1) * 8 + 1;
    else if (byte >= 10 && byte <= 13)
        column_ = 1;
    else
        ++column_;
}

void Transcript::write(std::string_view bytes) {
    for (char byte : bytes) put(static_cast<std::uint8_t>(byte));
}

}  // namespace briq
