/*
 * Checks a socket the door was handed, or opens one to a server on this machine. connectBack
 * splits the target, resolves it, refuses it unless every address found is loopback, and then
 * tries the addresses in turn. A successful connection leaves its descriptor open for the caller
 * of connectBack; otherwise fd stays -1 and the error holds a line to print.
 */
#include "host/door/door_socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

namespace briq {

namespace {

bool isLoopback(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

struct Target {
    std::string host;
    std::string port;
};

std::optional<Target> splitTarget(std::string_view target) {
    // The last colon divides host from port, since an IPv6 host has colons of its own:
    // "[::1]:2323" gives "::1" and "2323".
    const std::size_t colon = target.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view host = target.substr(0, colon);
    const std::string_view port = target.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned number = 0;
    // The port must be digits to its end, from 1 to 65535; "23x", "0" and service names are
    // refused.
    const auto [stop, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc{} || stop != port.data() + port.size() ||
        number == 0 || number > 65535)
        return std::nullopt;
    return Target{std::string(host), std::string(port)};
}

}  // namespace

bool isConnectedStreamSocket(int fd) {
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    // A stream socket that listens or was never connected has no peer, so this call fails for it.
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
}

Connection connectBack(std::string_view target) {
    const std::string named = "--connect " + std::string(target);
    const std::optional<Target> parts = splitTarget(target);
    if (!parts) return {-1, named + ": not HOST:PORT"};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(parts->host.c_str(), parts->port.c_str(), &hints, &found);
        error != 0)
        return {-1, named + ": " + ::gai_strerror(error)};
    Connection connection;
    // All addresses are checked before the first connect, so a name that resolves to both loopback
    // and outside addresses is refused without any traffic to either.
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        if (!isLoopback(at->ai_addr)) {
            connection.error = named + ": not a loopback address (a door connects only to this machine)";
            break;
        }
    }
    for (const addrinfo* at = found; at != nullptr && connection.error.empty(); at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, at->ai_addr, at->ai_addrlen) == 0) {
            connection.fd = fd;
            break;
        }
        // Saved before close, which may change errno.
        const int error = errno;
        ::close(fd);
        if (at->ai_next == nullptr) connection.error = named + ": " + std::strerror(error);
    }
    ::freeaddrinfo(found);
    // Covers the case where no socket could be made for the last address, so that a failure never
    // comes back without a message.
    if (connection.fd < 0 && connection.error.empty()) connection.error = named + ": cannot connect";
    return connection;
}

}  // namespace briq
