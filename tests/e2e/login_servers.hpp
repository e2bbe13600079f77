#pragma once
// The real servers a sysop puts the form behind, each started for one test on a free port of
// the loopback address with a configuration and keys of its own, and stopped with it: sshd
// with a ForceCommand, telnetd started by inetd with the wrapper as its login program, and
// the same telnetd as the installed systemd socket unit starts it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/pty_run.hpp"

namespace briq::testing {

class LoginServer {
public:
    virtual ~LoginServer();
    LoginServer(const LoginServer&) = delete;
    LoginServer& operator=(const LoginServer&) = delete;

    // The client's command line, to run on a pseudo-terminal.
    virtual std::vector<std::string> client() const = 0;
    // Whether the server has no session left: every process it started for a caller has
    // gone, and with them every hold on a caller's pseudo-terminal.
    bool idle() const;
    std::string log() const;  // what the server wrote, for failure messages

protected:
    LoginServer() = default;
    // Starts `command` in `workDirectory`, its output to the log, and waits until it takes
    // connections on the port; false when it does not within a few seconds.
    bool start(const std::vector<std::string>& command);

    ScratchDirectory work_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// The wrapper the recipes run: the build tree's, which runs the built program.
std::string wrapper();

// The processes whose working directory is `folder`: the form runs in it.
std::vector<pid_t> processesWorkingIn(const std::string& folder);

// Why a server cannot be run here, or nothing when it can.
std::optional<std::string> missingForServers();

// sshd with the README's recipe: ForceCommand runs the wrapper in `folder`; the caller's
// locale is taken from the client as Debian's own configuration does (AcceptEnv).
class SshServer : public LoginServer {
public:
    explicit SshServer(const std::string& folder);
    std::vector<std::string> client() const override;  // ssh -tt
    std::vector<std::string> clientWithoutTerminal() const;  // ssh -T
    bool started() const { return started_; }

private:
    bool started_ = false;
};

// A server that starts telnetd for each connection, with the wrapper instead of the login
// program.
class TelnetServer : public LoginServer {
public:
    std::vector<std::string> client() const override;  // telnet 127.0.0.1 PORT
    bool started() const { return started_; }

protected:
    TelnetServer() = default;
    bool started_ = false;
};

// inetd with the README's line.
class InetdTelnetServer : public TelnetServer {
public:
    explicit InetdTelnetServer(const std::string& folder);
};

// The installed telnet units, briq-req-telnet.socket and briq-req-telnet@.service, as
// systemd-socket-activate runs them (--inetd, one service per connection) on a loopback
// port: the service's ExecStart with its state folder being `folder`, as a user of its own.
class SocketUnitTelnetServer : public TelnetServer {
public:
    explicit SocketUnitTelnetServer(const std::string& folder);
};

}  // namespace briq::testing
