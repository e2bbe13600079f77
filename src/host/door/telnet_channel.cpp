#include "host/door/telnet_channel.hpp"

#include <libtelnet.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace briq {

namespace {
// No option of the door's own: in proxy mode libtelnet reports negotiations and answers none.
const telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};
}  // namespace

TelnetChannel::TelnetChannel()
    : telnet_(telnet_init(kNoOptions, &TelnetChannel::onEvent, TELNET_FLAG_PROXY, this)) {
    if (telnet_ == nullptr) throw std::bad_alloc();
}

TelnetChannel::~TelnetChannel() { telnet_free(telnet_); }

void TelnetChannel::onEvent(telnet_t*, telnet_event_t* event, void* self) {
    auto& channel = *static_cast<TelnetChannel*>(self);
    switch (event->type) {
        case TELNET_EV_DATA: channel.takeData(event->data.buffer, event->data.size); break;
        case TELNET_EV_SEND: channel.sending_.append(event->data.buffer, event->data.size); break;
        // Commands, negotiations, subnegotiations and a broken sequence from the caller: none
        // is a key.
        default: break;
    }
}

void TelnetChannel::takeData(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char byte = bytes[i];
        const bool lineEndTail = afterCarriageReturn_ && (byte == '\n' || byte == '\0');
        afterCarriageReturn_ = byte == '\r';
        if (!lineEndTail) received_ += byte;
    }
}

std::string_view TelnetChannel::outgoing(std::string_view bytes) {
    sending_.clear();
    telnet_send(telnet_, bytes.data(), bytes.size());
    return sending_;
}

std::size_t TelnetChannel::incoming(std::span<std::uint8_t> received) {
    received_.clear();
    telnet_recv(telnet_, reinterpret_cast<const char*>(received.data()), received.size());
    // Never more than came in: the protocol only takes bytes away.
    const std::size_t kept = std::min(received_.size(), received.size());
    std::memcpy(received.data(), received_.data(), kept);
    return kept;
}

}  // namespace briq
