// The built program as a socket door, with the real telnet client as the caller and the
// test as the BBS software: it listens on the loopback address, takes the client's
// connection, puts it in character mode as BBS software does, and hands the door the socket
// (DOOR32.SYS) or a server of its own to connect to (--connect).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "drill_steps.hpp"
#include "form_texts.hpp"
#include "host/door/telnet_channel.hpp"
#include "support/piped_run.hpp"
#include "support/pty_run.hpp"
#include "support/scratch_directory.hpp"

namespace briq::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kTelnet = "/usr/bin/inetutils-telnet";

// A server socket on a free port of the loopback address.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "cannot listen on the loopback address";
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    int port() const { return port_; }
    // The next connection, or -1 when none comes in time.
    int accept() {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) != 1) return -1;
        return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// As BBS software does when a caller connects: the server echoes and suppresses go-ahead,
// so the client sends each key as it is typed; the client's answers are read here. Then a
// request for the window size, whose answer (a negotiation and a subnegotiation) is left
// for the door to skip.
::testing::AssertionResult greetCaller(int caller) {
    if (!sendAll(caller, "\xff\xfb\x01\xff\xfb\x03")) return ::testing::AssertionFailure() << "send";
    std::string answers;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (answers.find("\xff\xfd\x01") == std::string::npos ||
           answers.find("\xff\xfd\x03") == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << "the client did not agree to character mode";
        pollfd in{caller, POLLIN, 0};
        if (::poll(&in, 1, 100) != 1) continue;
        char buffer[256];
        const ssize_t n = ::recv(caller, buffer, sizeof buffer, 0);
        if (n <= 0) return ::testing::AssertionFailure() << "the client went";
        answers.append(buffer, static_cast<std::size_t>(n));
    }
    if (!sendAll(caller, "\xff\xfd\x1f")) return ::testing::AssertionFailure() << "send";
    return ::testing::AssertionSuccess();
}

// The shipped picture with three cells on row 1, all light grey on black: 'A', 0xFF, 'B'.
// 0xFF is telnet's IAC: the PC's blank goes out as a space, and the client must show one
// blank cell between the two letters, with no IAC byte reaching it.
void makeFolderWithIacCell(const ScratchDirectory& folder) {
    std::ifstream in(BRIQ_SHIPPED_PICTURE, std::ios::binary);
    std::string picture{std::istreambuf_iterator<char>(in), {}};
    const std::size_t cell = 7 + 69 * 2;  // row 1, column 70
    picture.replace(cell, 6, std::string("A\x07\xff\x07" "B\x07", 6));
    folder.write("briq-req.dat", picture);
}

const std::string kPageBytes = "A B";

// The three cells as the client's terminal shows them.
std::u32string iacCells(PtyRun& telnet) {
    std::u32string cells;
    for (int column = 70; column <= 72; ++column) cells += telnet.terminal().cell(1, column).character;
    return cells;
}

std::string door32(const std::string& commType, int handle) {
    return commType + "\r\n" + std::to_string(handle) +
           "\r\n38400\r\nLantern BBS 1.12\r\n7\r\nAnn Example\r\nannex\r\n255\r\n30\r\n1\r\n4\r\n";
}

PtyRun startTelnet(int port) {
    return PtyRun(kTelnet, {.arguments = {"127.0.0.1", std::to_string(port)},
                            .encoding = VtermEncoding::cp437});
}

bool isBlocking(int fd) { return (::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0; }

class SocketDoor : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(kTelnet, X_OK) != 0) GTEST_SKIP() << kTelnet << " is not installed";
        makeFolderWithIacCell(folder);
    }
    // The real telnet client's connection, accepted and greeted as BBS software does.
    ::testing::AssertionResult callerConnected(PtyRun& telnet, int& caller) {
        caller = bbs.accept();
        if (caller < 0) return ::testing::AssertionFailure() << "no caller came\n" << telnet.dump();
        return greetCaller(caller);
    }

    ScratchDirectory folder;
    Listener bbs;
};

// The whole sample run typed through the telnet client on the socket the door inherited.
TEST_F(SocketDoor, InheritedTelnetSocketGivesTheRequest) {
    PtyRun telnet = startTelnet(bbs.port());
    int caller = -1;
    ASSERT_TRUE(callerConnected(telnet, caller));
    folder.write("DOOR32.SYS", door32("2", caller));
    PipedRun door(BRIQ_REQ_BINARY, folder.path(),
                  {.arguments = {"DOOR32.SYS"}, .inheritedFd = caller, .output = PipedRun::Output::piped});

    ASSERT_TRUE(telnet.waitForCursor(5, 15)) << telnet.dump() << door.standardError();
    EXPECT_TRUE(iacCells(telnet) == U"A B");
    ASSERT_TRUE(answerQuestions(telnet, sampleAnswerLines())) << telnet.dump();
    ASSERT_TRUE(telnet.waitForText("logon as:BRiQAPP")) << telnet.dump();
    telnet.type("q");
    EXPECT_EQ(door.waitForExit(), 0) << door.standardError();
    EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(sampleAnswers()));
    EXPECT_EQ(door.standardOutput(), "");
    EXPECT_EQ(door.standardError(), "");
    EXPECT_TRUE(isBlocking(caller)) << "the socket is given back as the BBS gave it";

    telnet.settle();
    EXPECT_EQ(telnet.received().find('\xff'), std::string::npos);
    ::close(caller);
    EXPECT_NE(telnet.waitForExit(), -1);
}

// Closing the client is the caller hanging up: the door ends at once, without a request.
TEST_F(SocketDoor, ClosingTheClientEndsTheForm) {
    PtyRun telnet = startTelnet(bbs.port());
    int caller = -1;
    ASSERT_TRUE(callerConnected(telnet, caller));
    folder.write("DOOR32.SYS", door32("2", caller));
    PipedRun door(BRIQ_REQ_BINARY, folder.path(),
                  {.arguments = {"DOOR32.SYS"}, .inheritedFd = caller});
    ASSERT_TRUE(telnet.waitForCursor(5, 15)) << telnet.dump();
    telnet.type("Mi");
    ASSERT_TRUE(telnet.waitForCursor(5, 17)) << telnet.dump();

    telnet.hangUp();
    EXPECT_EQ(door.waitForExit(2000ms), 1);
    EXPECT_EQ(door.standardError(), "briq-req: the terminal went away; no request was written\n");
    EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
    ::close(caller);
}

// The BBS software between the caller and a door that connected back: telnet to the caller,
// raw bytes to the door, as long as both are there.
class Relay {
public:
    Relay(int caller, int door) : caller_(caller), door_(door), thread_([this] { run(); }) {}
    ~Relay() {
        stop_ = true;
        thread_.join();
    }
    std::string fromDoor() {
        std::lock_guard lock(mutex_);
        return fromDoor_;
    }

private:
    void run() {
        TelnetChannel telnet;
        while (!stop_) {
            pollfd both[2] = {{caller_, POLLIN, 0}, {door_, POLLIN, 0}};
            if (::poll(both, 2, 50) <= 0) continue;
            std::uint8_t buffer[4096];
            if (both[0].revents != 0) {
                const ssize_t n = ::recv(caller_, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    ::shutdown(door_, SHUT_RDWR);  // the caller hung up: so does the line
                    return;
                }
                const std::size_t keys = telnet.incoming({buffer, static_cast<std::size_t>(n)});
                sendAll(door_, {reinterpret_cast<char*>(buffer), keys});
            }
            if (both[1].revents != 0) {
                const ssize_t n = ::recv(door_, buffer, sizeof buffer, 0);
                if (n <= 0) return;  // the door is done; the caller stays with the BBS
                const std::string_view page(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
                {
                    std::lock_guard lock(mutex_);
                    fromDoor_.append(page);
                }
                sendAll(caller_, telnet.outgoing(page));
            }
        }
    }

    int caller_;
    int door_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::string fromDoor_;
    std::thread thread_;
};

TEST_F(SocketDoor, ConnectBackRunsRawBytesBothWays) {
    PtyRun telnet = startTelnet(bbs.port());
    int caller = -1;
    ASSERT_TRUE(callerConnected(telnet, caller));
    Listener forTheDoor;
    PipedRun door(BRIQ_REQ_BINARY, folder.path(),
                  {.arguments = {"--connect", "127.0.0.1:" + std::to_string(forTheDoor.port())},
                   .output = PipedRun::Output::piped});
    const int doorLine = forTheDoor.accept();
    ASSERT_GE(doorLine, 0) << door.standardError();
    {
        Relay relay(caller, doorLine);
        ASSERT_TRUE(telnet.waitForCursor(5, 15)) << telnet.dump() << door.standardError();
        EXPECT_TRUE(iacCells(telnet) == U"A B");
        ASSERT_TRUE(answerQuestions(telnet, sampleAnswerLines())) << telnet.dump();
        ASSERT_TRUE(telnet.waitForText("logon as:BRiQAPP")) << telnet.dump();
        telnet.type("q");
        EXPECT_EQ(door.waitForExit(), 0) << door.standardError();
        EXPECT_NE(relay.fromDoor().find(kPageBytes), std::string::npos) << "raw, not escaped";
    }
    EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(sampleAnswers()));
    EXPECT_EQ(door.standardOutput(), "");
    ::close(doorLine);
    ::close(caller);
}

// Addresses off this machine are refused before anything is sent.
TEST(ConnectBack, RefusesAnAddressOffThisMachine) {
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PipedRun door(BRIQ_REQ_BINARY, folder.path(),
                  {.arguments = {"--connect", "192.0.2.1:2323"}, .output = PipedRun::Output::piped});
    EXPECT_EQ(door.waitForExit(), 2);
    EXPECT_EQ(door.standardError(),
              "briq-req: --connect 192.0.2.1:2323: not a loopback address (a door connects only "
              "to this machine)\n");
    EXPECT_EQ(door.standardOutput(), "");
}

// BBS software that writes the telnet comm type with a handle of -1 gives the door its
// standard streams: the form runs on the terminal as without a drop file.
TEST(Door32WithoutASocket, RunsOnTheTerminalAsUsual) {
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    folder.write("DOOR32.SYS", door32("2", -1));
    PtyRun run(BRIQ_REQ_BINARY, {.arguments = {"DOOR32.SYS"}, .directory = folder.path()});
    ASSERT_TRUE(answerQuestions(run, sampleAnswerLines())) << run.dump();
    ASSERT_TRUE(run.waitForText("logon as:BRiQAPP")) << run.dump();
    run.type("q");
    EXPECT_EQ(run.waitForExit(), 0) << run.standardError();
    EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(sampleAnswers()));
    EXPECT_TRUE(terminalGivenBack(run));
}

}  // namespace
}  // namespace briq::testing
