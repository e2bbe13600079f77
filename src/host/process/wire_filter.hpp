#pragma once
// What stands between the page and a caller who is not on a terminal of this machine: on a
// telnet socket the page's 0xFF bytes go out doubled, and the caller's bytes carry telnet
// commands among the keys. The display and the key source of a terminal take one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace briq {

class WireFilter {
public:
    virtual ~WireFilter() = default;
    // The bytes to send for the page's `bytes`; valid until the next call.
    virtual std::string_view outgoing(std::string_view bytes) = 0;
    // The keys' bytes among `received`, moved to its front in order; returns how many.
    virtual std::size_t incoming(std::span<std::uint8_t> received) = 0;
};

}  // namespace briq
