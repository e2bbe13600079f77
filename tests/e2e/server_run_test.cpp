// The form behind the real servers, as the README sets them up: sshd with a ForceCommand,
// telnetd from inetd and from the systemd socket unit, each on the loopback address, with the
// real ssh and telnet clients on a pseudo-terminal typing the answers. A whole run writes the request; a caller who drops
// mid-answer frees the node at once and leaves no request behind.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "drill_steps.hpp"
#include "form_texts.hpp"
#include "login_servers.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A form folder as the README has it: the shipped picture, nothing else.
void makeFormFolder(const ScratchDirectory& folder) {
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
}

struct ServerKind {
    const char* name;
    std::function<std::unique_ptr<LoginServer>(const std::string& folder)> start;
    // ssh hands on the program's last screen and its exit status. telnet has no way to pass
    // a status, and telnetd drops what the program writes just before it ends (the credit
    // line) when the session closes at once.
    bool showsTheEnd;
};

void PrintTo(const ServerKind& kind, std::ostream* out) { *out << kind.name; }

// The server of that kind serving `folder`, or none when it would not start.
template <typename Server>
std::unique_ptr<LoginServer> startedServer(const std::string& folder) {
    auto server = std::make_unique<Server>(folder);
    if (!server->started()) return nullptr;
    return server;
}

const ServerKind kServers[] = {
    {"sshd", startedServer<SshServer>, true},
    {"telnetd_from_inetd", startedServer<InetdTelnetServer>, false},
    {"telnetd_from_systemd_socket", startedServer<SocketUnitTelnetServer>, false},
};

PtyRun startClient(const std::vector<std::string>& command, const ScratchDirectory& home) {
    return PtyRun(command.front(),
                  {.arguments = {command.begin() + 1, command.end()},
                   .directory = home.path(),
                   .environment = {"HOME=" + home.path()}});
}

// Until nothing of the caller's session is left: the program gone from its folder and the
// server with no session process (each holds the caller's pseudo-terminal). How long that
// took, or nothing when it did not happen within `patience`.
std::optional<std::chrono::milliseconds> sessionGone(const LoginServer& server,
                                                     const std::string& folder,
                                                     std::chrono::milliseconds patience) {
    const auto start = Clock::now();
    while (Clock::now() - start < patience) {
        if (processesWorkingIn(folder).empty() && server.idle())
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

class ServerRun : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override {
        if (const auto missing = missingForServers()) GTEST_SKIP() << *missing;
        makeFormFolder(folder);
        server = GetParam().start(folder.path());
        ASSERT_NE(server, nullptr) << "the server did not start";
    }

    ScratchDirectory folder;
    ScratchDirectory callerHome;
    std::unique_ptr<LoginServer> server;
};

TEST_P(ServerRun, WholeRunWritesTheRequest) {
    PtyRun client = startClient(server->client(), callerHome);
    ASSERT_TRUE(answerQuestions(client, sampleAnswerLines())) << server->log();
    ASSERT_TRUE(client.waitForText("logon as:BRiQAPP")) << client.dump();
    int status = -1;
    if (GetParam().showsTheEnd) {
        client.type(" ");
        ASSERT_TRUE(client.waitForText(kCreditLine)) << client.dump();
        status = client.waitForExit();
        EXPECT_EQ(status, 0) << client.standardError();
    } else {
        status = pressKeyUntilGone(client);
    }
    ASSERT_NE(status, -1) << "the client never ended\n" << client.dump();
    EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(sampleAnswers()));
    EXPECT_TRUE(sessionGone(*server, folder.path(), 2000ms)) << server->log();
}

TEST_P(ServerRun, CallerDroppedMidAnswerFreesTheNode) {
    PtyRun client = startClient(server->client(), callerHome);
    std::vector<std::string> firstTwo = sampleAnswerLines();
    firstTwo.resize(2);
    ASSERT_TRUE(answerQuestions(client, firstTwo)) << server->log();
    ASSERT_TRUE(client.waitForCursor(question(3).row, question(3).column)) << client.dump();
    client.type("The Ligh");
    ASSERT_TRUE(client.waitForCursor(question(3).row, question(3).column + 8)) << client.dump();
    ASSERT_FALSE(processesWorkingIn(folder.path()).empty()) << "the form is not running there";

    client.sendSignal(SIGKILL);
    const auto took = sessionGone(*server, folder.path(), 2000ms);
    ASSERT_TRUE(took) << "the session outlived its caller by two seconds\n" << server->log();
    RecordProperty("session_gone_ms", static_cast<int>(took->count()));
    EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerRun, ::testing::ValuesIn(kServers),
                         [](const auto& info) { return std::string(info.param.name); });

// BBS software's native door: the wrapper on the pseudo-terminal that is the door's standard
// input and output, with the raw CP437 that such software converts for its callers.
TEST(DoorRecipe, RawCp437WholeRun) {
    ScratchDirectory folder;
    makeFormFolder(folder);
    PtyRun door(wrapper(), {.arguments = {folder.path(), "LC_ALL=C"},
                            .encoding = VtermEncoding::cp437});
    ASSERT_TRUE(answerQuestions(door, sampleAnswerLines()));
    ASSERT_TRUE(door.waitForText("logon as:BRiQAPP")) << door.dump();
    EXPECT_EQ(pressKeyUntilGone(door), 0);
    EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(sampleAnswers()));
    // Raw CP437: the picture's half blocks as their own bytes, never as UTF-8.
    EXPECT_NE(door.received().find('\xDF'), std::string::npos);
    EXPECT_EQ(door.received().find("\xE2\x96"), std::string::npos);
}

// Without -t, ssh gives the session no terminal: the wrapper says so rather than leave the
// caller at a question that Enter can never answer.
TEST(SshWithoutTerminal, IsRefusedWithALine) {
    if (const auto missing = missingForServers()) GTEST_SKIP() << *missing;
    ScratchDirectory folder;
    ScratchDirectory callerHome;
    makeFormFolder(folder);
    SshServer server(folder.path());
    ASSERT_TRUE(server.started()) << server.log();
    PtyRun client = startClient(server.clientWithoutTerminal(), callerHome);
    EXPECT_EQ(client.waitForExit(), 1) << client.dump();
    EXPECT_EQ(client.standardError(), "briq-req: this form needs a terminal; connect with ssh -t\n");
    EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
}

}  // namespace
}  // namespace briq::testing
