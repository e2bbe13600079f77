#pragma once
// The telnet protocol as a door speaks it on the caller's socket, through libtelnet: the BBS
// software negotiated the session's options before it started the door, so the door only
// keeps to them. Every 0xFF of the page goes out as IAC IAC; the caller's commands and
// subnegotiations are skipped, never answered (an answer could undo what the BBS agreed) and
// never taken as keys; CR NUL and CR LF, the two ways a telnet client sends Enter, are one CR.

#include <string>

#include "host/process/wire_filter.hpp"

struct telnet_t;
union telnet_event_t;

namespace briq {

class TelnetChannel final : public WireFilter {
public:
    TelnetChannel();
    ~TelnetChannel() override;
    TelnetChannel(const TelnetChannel&) = delete;
    TelnetChannel& operator=(const TelnetChannel&) = delete;

    std::string_view outgoing(std::string_view bytes) override;
    std::size_t incoming(std::span<std::uint8_t> received) override;

private:
    static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void takeData(const char* bytes, std::size_t size);

    telnet_t* telnet_ = nullptr;
    std::string sending_;    // what libtelnet gave to send, for one outgoing call
    std::string received_;   // the keys' bytes of one incoming call
    bool afterCarriageReturn_ = false;  // the last key byte was CR: an LF or NUL after it goes
};

}  // namespace briq
