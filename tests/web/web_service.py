"""The web service as make web starts it (the build tree's briq-req-web), on a free port of 127.0.0.1, with its
run folder and archive in a scratch folder; and the callers' forms it runs, found in /proc."""

import os
import signal
import socket
import subprocess
import time
from pathlib import Path


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(condition, seconds=15, what="the condition"):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


class WebService:
    def __init__(self, source_dir, build_dir, scratch, callers=16, settings=None):
        self.scratch = Path(scratch)
        # Started as root, the service runs as nobody, which must reach its run folder.
        os.chmod(self.scratch, 0o755)
        self.requests = self.scratch / "requests"
        self.kept = self.scratch / "requests-kept"  # beside the archive, by default
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}/"
        self.log_path = self.scratch / "service.log"
        env = dict(os.environ, TMPDIR=str(self.scratch), WEB_ADDRESS="127.0.0.1",
                   WEB_PORT=str(self.port), WEB_REQUESTS=str(self.requests),
                   WEB_CALLERS=str(callers), **(settings or {}))
        self._log = open(self.log_path, "wb")
        self.process = subprocess.Popen([str(Path(build_dir) / "briq-req-web")],
                                        env=env, stdout=self._log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, start_new_session=True)
        wait_until(self._listening, 60, f"the service on port {self.port}\n{self.log()}")

    def _listening(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the service ended at once:\n{self.log()}")
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
            return True
        except OSError:
            return False

    def log(self):
        return self.log_path.read_text(errors="replace")

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self._log.close()

    def run_folder(self):
        return next(self.scratch.glob("briq-req-web.*"))

    def caller_folders(self):
        return sorted((self.run_folder() / "callers").glob("caller.*"))

    def archived(self):
        """The archive's request files, by name."""
        if not self.requests.is_dir():
            return {}
        return {p.name: p.read_bytes() for p in self.requests.iterdir() if p.is_file()}

    def forms(self):
        """The callers' running forms: {caller folder: (form's pid, its terminal)}."""
        found = {}
        # The folders may be in memory, behind a link: a form's working folder is the real path.
        callers = str((self.run_folder() / "callers").resolve()) + "/"
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                if (entry / "comm").read_text().strip() != "briq-req":
                    continue
                cwd = os.readlink(entry / "cwd")
                if cwd.startswith(callers):
                    found[cwd] = (int(entry.name), os.readlink(entry / "fd/0"))
            except OSError:
                continue
        return found


    def caller_processes(self):
        """The pids of the callers' own processes, as websocketd started them (not their forms'
        keepers, which are forks of theirs)."""
        found = []
        for pid in self.processes():
            try:
                stat = Path(f"/proc/{pid}/stat").read_text()
                parent = int(stat[stat.rindex(")") + 2:].split()[1])
                words = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
                parent_words = Path(f"/proc/{parent}/cmdline").read_bytes().split(b"\0")
            except (OSError, ValueError):
                continue
            if words[0].endswith(b"/briq-req-web-caller") and parent_words[0] != words[0]:
                found.append(pid)
        return found

    def upgrade(self, host, origin):
        """A WebSocket handshake with these headers: the HTTP status, and the socket, open
        when the form was let through (the caller's to close)."""
        connection = socket.create_connection(("127.0.0.1", self.port), timeout=5)
        connection.sendall((f"GET /form HTTP/1.1\r\nHost: {host}\r\nOrigin: {origin}\r\n"
                            "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                            "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        status = int(connection.recv(12).split()[1])
        if status != 101:
            connection.close()
            connection = None
        return status, connection

    def processes(self):
        """The service's processes: its script, websocketd, the callers' scripts and forms."""
        children = {}
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                stat = (entry / "stat").read_text()
            except (OSError, ValueError):
                continue
            # The parent is the second field after the command's closing parenthesis.
            parent = int(stat[stat.rindex(")") + 2:].split()[1])
            children.setdefault(parent, []).append(int(entry.name))
        found, todo = [], [self.process.pid]
        while todo:
            pid = todo.pop()
            found.append(pid)
            todo.extend(children.get(pid, []))
        return found


def holds(pid, device):
    try:
        return any(os.readlink(fd) == device for fd in Path(f"/proc/{pid}/fd").iterdir())
    except OSError:
        return False
