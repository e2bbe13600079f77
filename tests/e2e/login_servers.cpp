/*
 * Starts real sshd and telnetd servers on loopback ports so that tests can reach the form through
 * them, and stops them afterwards. Each constructor picks a port, prepares its files in work_ and
 * then calls start, which forks the server and polls its log until a line there says it is
 * listening. That order matters, because start matches the log against port_ and the server reads
 * its files at once. The telnet servers also go through copiesForNobody, since their sessions run
 * without root's rights. pid_ ties the rest together: idle looks for its children, and the
 * destructor stops its process group.
 */
#include "login_servers.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace briq::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kSshKeygen = "/usr/bin/ssh-keygen";
constexpr const char* kSsh = "/usr/bin/ssh";
constexpr const char* kInetd = "/usr/sbin/inetutils-inetd";
constexpr const char* kTelnetd = "/usr/sbin/telnetd";
constexpr const char* kTelnet = "/usr/bin/inetutils-telnet";
constexpr const char* kSocketActivate = "/usr/bin/systemd-socket-activate";
constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr const char* kLogName = "server.log";

// A port nobody listens on now; the server binds it a moment later.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zero-initialising leaves sin_port at 0, which asks the kernel to choose an unused port;
    // getsockname then puts the chosen one into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no free port");
    ::close(probe);
    return ntohs(address.sin_port);
}

// A file that cannot be opened gives an empty string, not an error. start relies on this while the
// log does not exist yet, and idle when a process vanishes during its scan.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The command goes through the shell, so the output redirection of the install step works, and so
// spaces in a path would split it.
void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The search resumes behind the inserted text, so a `to` that contains `from` is not expanded
// again: "ba" with "a" to "aa" gives "baa" and ends. `from` must not be empty, as it would match
// at every position.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The program and the wrapper in `work`/bin, where nobody reaches them wherever the build
// tree is, the wrapper running that copy; and `folder` nobody's own. The bin folder, or
// nothing when nobody cannot be given the folder.
std::string copiesForNobody(const ScratchDirectory& work, const std::string& folder) {
    namespace fs = std::filesystem;
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || ::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return {};
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    const std::string programs = work.file("bin");
    fs::create_directory(programs);
    // Nobody must be able to traverse the scratch folder itself to reach bin inside it.
    fs::permissions(work.path(), open);
    fs::permissions(programs, open);
    fs::copy_file(BRIQ_REQ_BINARY, programs + "/briq-req");
    // The quotes are part of the search text, so a longer path that merely begins with the
    // program's is left alone.
    work.write("bin/briq-req-in",
               replaced(fileText(wrapper()), "'" BRIQ_REQ_BINARY "'", "'" + programs + "/briq-req'"));
    fs::permissions(programs + "/briq-req-in", open);
    return programs;
}

}  // namespace

std::string wrapper() {
    return std::filesystem::path(BRIQ_REQ_BINARY).parent_path().string() + "/briq-req-in";
}

std::optional<std::string> missingForServers() {
    if (::geteuid() != 0) return "the servers run as root, and these tests do not";
    // One list serves all the servers, so a missing telnet client rules out the sshd tests too.
    for (const char* program :
         {kSshd, kSshKeygen, kSsh, kInetd, kTelnetd, kTelnet, kSocketActivate, kSetpriv}) {
        if (::access(program, X_OK) != 0)
            return std::string(program) +
                   " is not installed (scripts/install-deps.sh test installs it)";
    }
    return std::nullopt;
}

LoginServer::~LoginServer() {
    // pid_ is -1 if nothing was started or the server already ended and was reaped. Going on would
    // turn -pid_ into 1 and signal the init process.
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    // 200 tries of 10 ms give the group about two seconds to end by itself before SIGKILL.
    for (int tries = 0; tries < 200; ++tries) {
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(-pid_, SIGKILL);
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
}

// command[0] must be a full path, because execve does not search PATH. port_ must be set before
// the call.
bool LoginServer::start(const std::vector<std::string>& command) {
    const std::string logPath = work_.file(kLogName);
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::setsid();  // a group of its own, stopped as one
        // Opened before chdir and truncated, so the log holds this server's output alone.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::close_range(3, ~0U, 0);
        // Exit status 127 covers a failed chdir as well as a failed execve; the parent notices
        // either as an early exit in its polling loop. _exit keeps the child from running the test
        // program's exit handlers.
        if (::chdir(work_.path().c_str()) != 0) ::_exit(127);
        // The pointers borrow the strings in `command`, which stay alive until execve replaces the
        // process; the closing null ends the list.
        std::vector<char*> argv;
        for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // PATH is the whole environment, so the locale of the test run does not leak into the
        // server.
        char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        char* environment[] = {path, nullptr};
        // A blocked-signal mask survives execve. Clearing it lets the SIGTERM sent by the
        // destructor arrive even if the test program had it blocked.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv.data(), environment);
        ::_exit(127);
    }
    // Each server says in its log when it has bound the port; a probe connection instead
    // would start a session of its own under inetd.
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < giveUp) {
        const std::string text = log();
        // The three texts belong to sshd, inetd and systemd-socket-activate in turn. The inetd one
        // names telnetd instead of the port.
        if (text.find("Server listening on 127.0.0.1 port " + std::to_string(port_)) !=
                std::string::npos ||
            text.find("registered " + std::string(kTelnetd)) != std::string::npos ||
            text.find("Listening on 127.0.0.1:" + std::to_string(port_)) != std::string::npos)
            return true;
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            // The process has been reaped, so its number may be reused; forgetting it keeps the
            // destructor from signalling a stranger.
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    // On a timeout pid_ stays set, so the destructor still stops the slow server.
    return false;
}

std::string LoginServer::log() const { return fileText(work_.file(kLogName)); }

bool LoginServer::idle() const {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string status = fileText(entry.path().string() + "/status");
        // The leading newline ties the match to the start of a line. Entries of /proc that are not
        // processes, or have just gone, have no such line and are skipped.
        const std::size_t at = status.find("\nPPid:\t");
        if (at == std::string::npos) continue;
        // "\nPPid:\t" is 7 characters long, so at + 7 is the first digit of the parent's number. A
        // child that has exited but is not yet reaped still counts as a session.
        if (std::atoi(status.c_str() + at + 7) == pid_) return false;
    }
    return true;
}

std::vector<pid_t> processesWorkingIn(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<pid_t> found;
    std::error_code error;
    // The cwd links in /proc hold resolved paths, so the folder must be resolved too before
    // comparing. It has to exist.
    const fs::path wanted = fs::canonical(folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        // Names such as "self" or "meminfo" turn into 0 and are passed over.
        if (pid <= 0) continue;
        std::error_code gone;
        if (fs::read_symlink(entry.path() / "cwd", gone) == wanted) found.push_back(pid);
    }
    return found;
}

SshServer::SshServer(const std::string& folder) {
    port_ = freePort();
    run(std::string(kSshKeygen) + " -q -t ed25519 -N '' -f " + work_.file("host_key"));
    run(std::string(kSshKeygen) + " -q -t ed25519 -N '' -f " + work_.file("caller_key"));
    // The caller's public key is the one key sshd accepts, and client() presents its private half.
    std::filesystem::copy_file(work_.file("caller_key.pub"), work_.file("authorized_keys"));
    // sshd's privilege-separated half needs its empty directory, which the package's
    // service makes at boot.
    ::mkdir("/run/sshd", 0755);
    work_.write("sshd_config",
                "ListenAddress 127.0.0.1\n"
                "Port " + std::to_string(port_) + "\n"
                "HostKey " + work_.file("host_key") + "\n"
                "AuthorizedKeysFile " + work_.file("authorized_keys") + "\n"
                "PermitRootLogin prohibit-password\n"
                "PasswordAuthentication no\n"
                "KbdInteractiveAuthentication no\n"
                "UsePAM no\n"
                "StrictModes no\n"
                "PidFile none\n"
                "AcceptEnv LANG LC_*\n"
                "ForceCommand " + wrapper() + " " + folder + "\n");
    // -D keeps sshd in the foreground, so pid_ remains the listening process; -e sends its
    // messages to standard error, where start finds them in the log.
    started_ = start({kSshd, "-D", "-e", "-f", work_.file("sshd_config")});
}

std::vector<std::string> SshServer::client() const {
    // The host key is new for every server, so the client must neither ask about it nor remember
    // it. -F /dev/null shuts out the configuration of whoever runs the tests.
    return {kSsh, "-tt", "-F", "/dev/null", "-i", work_.file("caller_key"),
            "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
            "-o", "LogLevel=ERROR", "-o", "SendEnv=LANG LC_ALL",
            "-p", std::to_string(port_), "root@127.0.0.1"};
}

std::vector<std::string> SshServer::clientWithoutTerminal() const {
    std::vector<std::string> command = client();
    // Element 1 is "-tt" in client(); the order there must keep it in that place.
    command[1] = "-T";
    return command;
}

InetdTelnetServer::InetdTelnetServer(const std::string& folder) {
    port_ = freePort();
    // As the README has it, the form runs as a user of its own, never as root: here nobody,
    // with the folder its own.
    const std::string programs = copiesForNobody(work_, folder);
    // started_ stays false and no process exists, which the test can see through started().
    if (programs.empty()) return;
    // The login program's command line is one quoted argument of telnetd's -E.
    work_.write("inetd.conf",
                "127.0.0.1:" + std::to_string(port_) + " stream tcp nowait nobody " + kTelnetd +
                    " telnetd -h -E \"" + programs + "/briq-req-in " + folder +
                    " LC_ALL=C.UTF-8\"\n");
    // -d keeps inetd in the foreground and makes it print the "registered" line that start waits
    // for.
    started_ = start({kInetd, "-d", "-p", work_.file("inetd.pid"), work_.file("inetd.conf")});
}

std::vector<std::string> TelnetServer::client() const {
    return {kTelnet, "127.0.0.1", std::to_string(port_)};
}

namespace {

// The value of `key` in a unit file's text ("ExecStart" gives the command line), or "".
std::string unitSetting(const std::string& unit, const std::string& key) {
    std::istringstream lines(unit);
    // The "=" belongs to the prefix, so "Accept" cannot match a longer key. The first matching
    // line wins, whatever section it is in.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

// A unit's command line split as systemd splits it: words, and double-quoted strings as one.
std::vector<std::string> commandWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Kept apart from word.empty() so that a quoted empty string still counts as a word, while a
    // run of spaces adds none: a "b c" "" gives a, then b c, then an empty word.
    bool inWord = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace

SocketUnitTelnetServer::SocketUnitTelnetServer(const std::string& folder) {
    port_ = freePort();
    // The units as installed, with the copies of the programs that nobody reaches.
    const std::string programs = copiesForNobody(work_, folder);
    if (programs.empty()) return;
    run("cmake --install " + std::string(BRIQ_BUILD_DIR) + " --prefix " + work_.file("usr") +
        " > " + work_.file("install.log"));
    const std::string units = work_.file("usr/lib/systemd/system/");
    const std::string socket = fileText(units + "briq-req-telnet.socket");
    const std::string service = fileText(units + "briq-req-telnet@.service");
    // The activator command below fixes these settings by its own options, so a unit that changed
    // them would otherwise be tested as something it is not.
    if (unitSetting(socket, "ListenStream") != "23" || unitSetting(socket, "Accept") != "yes" ||
        unitSetting(service, "StandardInput") != "socket")
        throw std::runtime_error("the telnet units are not as this test runs them:\n" + socket);

    // "-" before the command: its exit status is not a failure of the unit.
    std::string command = unitSetting(service, "ExecStart");
    if (command.rfind('-', 0) == 0) command.erase(0, 1);
    command = replaced(command, work_.file("usr/libexec/briq-req/briq-req-in"),
                       programs + "/briq-req-in");
    // %S is systemd's state folder, in which the unit's StateDirectory is the form folder.
    const std::string stateFolder = unitSetting(service, "StateDirectory");
    command = replaced(command, "%S/" + stateFolder, folder);
    // Not null here: copiesForNobody returned a folder, which it does after finding this same
    // user.
    const passwd* nobody = ::getpwnam("nobody");
    // -a starts one process per connection and --inetd hands it the connection as its standard
    // streams. setpriv then drops from root to nobody before it runs the unit's command.
    std::vector<std::string> argv = {kSocketActivate, "--inetd", "-a",
                                     "-l", "127.0.0.1:" + std::to_string(port_),
                                     kSetpriv, "--reuid=" + std::to_string(nobody->pw_uid),
                                     "--regid=" + std::to_string(nobody->pw_gid),
                                     "--clear-groups", "--no-new-privs"};
    // Splitting comes after the replacements, so a replaced path with an unquoted space would
    // become two arguments.
    for (const std::string& word : commandWords(command)) argv.push_back(word);
    started_ = start(argv);
}

}  // namespace briq::testing
