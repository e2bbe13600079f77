#!/usr/bin/python3
"""Web callers at the floor: N callers at once through the web service as make web starts it
(briq-req-web), each a WebSocket client that waits for the first screen, types the sample
answers, takes the closing screen, presses a key and waits for the socket to close. Beside it
the floor: `script -qfec cat` on its own pseudo-terminal under the same websocketd, driven
with the same answers (its echo stands for the screens), in websocketd's binary mode as a raw
byte stream needs; the service runs websocketd in its text mode, the form's output in base64. Reported: the time to the first screen (min/median/max), the CPU per caller (the
service's processes, the WebSocket server included), how many sockets the form ended with a
close frame, and the caller process's own start for the first caller and for the last (what
choosing a place costs).

Usage: web_bench.py SOURCE_DIR BUILD_DIR [--callers N] [--rounds R]
Each figure goes to the file named by BRIQ_BENCH_RESULTS too, as the C++ benchmarks write it."""

import argparse
import asyncio
import base64
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

try:
    import websockets
except ImportError:  # the bench group installs python3-websockets
    websockets = None

# The sample answers, as a caller types them, each ended with Enter.
ANSWERS = ["Mira", "555 0123", "The Lighthouse", "Group A", "", "", "", "Keeper", "Old Salt",
           "Blue and gold please", "", "", "", ""]
FIRST_SCREEN = "Choose the artist"
CLOSING_SCREEN = "Number:"        # on the closing screen's last instruction line
FORM_ENDED = "\x1b]5379;ended\x07"  # what the service sends once the form has ended
PATIENCE = 120.0                   # seconds for one caller's whole run


def report(benchmark, measure, value, target="", verdict=None):
    verdict_text = "-" if verdict is None else ("PASS" if verdict else "MISS")
    print(f"{benchmark:<12} {measure:<44} {value:<34} target {target or '-':<22} {verdict_text}",
          flush=True)
    path = os.environ.get("BRIQ_BENCH_RESULTS")
    if path:
        with open(path, "a") as out:
            out.write(f"{benchmark}\t{measure}\t{value}\t{target}\t{verdict_text}\n")


def spread(values, unit):
    if not values:
        return "none"
    return (f"min {min(values):.1f} / median {statistics.median(values):.1f} / "
            f"max {max(values):.1f} {unit}")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError("the server ended at once")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"nothing listens on port {port}")


def clock_ticks_of(pid, own_only=False):
    """utime + stime (+ cutime + cstime) of a process, in seconds: its own CPU and that of
    every child it has reaped."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    ticks = sum(int(fields[i]) for i in ((11, 12) if own_only else (11, 12, 13, 14)))
    return ticks / os.sysconf("SC_CLK_TCK")


def websocketd_of(port):
    """The websocketd process listening on `port`."""
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            argv = (proc / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        if argv and argv[0].endswith(b"websocketd") and f"--port={port}".encode() in argv:
            return int(proc.name)
    raise RuntimeError("no websocketd found")


class Caller:
    """One caller's figures."""

    def __init__(self):
        self.first_screen = None  # seconds from the connect
        self.finished = False
        self.close_frame = False
        self.fault = ""


async def receive_until(ws, seen, text):
    while text not in seen[0]:
        data = await ws.recv()
        if isinstance(data, str):  # the form's output comes as base64 text messages
            data = base64.b64decode(data)
        seen[0] += data.decode("utf-8", "replace")


async def form_caller(url, origin):
    caller = Caller()
    start = time.monotonic()
    try:
        async with websockets.connect(url, origin=origin, max_size=None, open_timeout=PATIENCE,
                                      close_timeout=10, ping_interval=None) as ws:
            seen = [""]
            await asyncio.wait_for(receive_until(ws, seen, FIRST_SCREEN), PATIENCE)
            caller.first_screen = time.monotonic() - start
            for answer in ANSWERS:
                await ws.send((answer + "\r").encode())
            await asyncio.wait_for(receive_until(ws, seen, CLOSING_SCREEN), PATIENCE)
            await ws.send(b"q")
            caller.finished = True
            # As the page does: the form's end said in the stream, the caller closes the
            # socket and the server must answer with its close frame (1006 is what the
            # library says when none came).
            try:
                await asyncio.wait_for(receive_until(ws, seen, FORM_ENDED), PATIENCE)
                await ws.close()
            except websockets.ConnectionClosed:
                pass
            caller.close_frame = ws.close_code == 1000
    except Exception as error:  # a caller that failed is counted, not fatal
        caller.fault = f"{type(error).__name__}: {error}"
    return caller


async def floor_caller(url, origin):
    """The floor, driven as a caller of the form is: a byte typed at once comes back from the
    pseudo-terminal's echo (its first screen), then the sample answers and the closing key
    come back the same way, and the end of input ends cat, script with it."""
    caller = Caller()
    start = time.monotonic()
    try:
        async with websockets.connect(url, origin=origin, max_size=None, open_timeout=PATIENCE,
                                      close_timeout=10, ping_interval=None) as ws:
            await ws.send(b"x")
            seen = [""]
            await asyncio.wait_for(receive_until(ws, seen, "x"), PATIENCE)
            caller.first_screen = time.monotonic() - start
            for answer in ANSWERS:
                await ws.send((answer + "\r").encode())
            await asyncio.wait_for(receive_until(ws, seen, ANSWERS[-5]), PATIENCE)
            await ws.send(b"q\r\x04")
            caller.finished = True
            try:
                while True:
                    await asyncio.wait_for(ws.recv(), PATIENCE)
            except websockets.ConnectionClosed:
                pass
    except Exception as error:
        caller.fault = f"{type(error).__name__}: {error}"
    return caller


async def all_at_once(make_caller, url, origin, count):
    return await asyncio.gather(*(make_caller(url, origin) for _ in range(count)))


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(30)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def peak_memory_of(pid):
    """A process's peak resident memory, in MiB."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return 0.0


def run_round(source, build, callers, scratch, floor):
    """One round of `callers` callers at once: (callers' figures, CPU seconds of the service,
    CPU seconds of websocketd alone, websocketd's peak memory in MiB)."""
    port = free_port()
    url, origin = f"ws://127.0.0.1:{port}/form", f"http://127.0.0.1:{port}"
    log = open(scratch / "server.log", "ab")
    if floor:
        command = ["websocketd", "--binary", "--address=127.0.0.1", f"--port={port}",
                   "--sameorigin", f"--maxforks={callers + 8}", "--",
                   "script", "-qfec", "cat", "/dev/null"]
        env = dict(os.environ)
    else:
        command = [str(build / "briq-req-web")]  # the service as make web starts it
        env = dict(os.environ, TMPDIR=str(scratch), WEB_ADDRESS="127.0.0.1", WEB_PORT=str(port),
                   WEB_REQUESTS=str(scratch / "requests"), WEB_CALLERS=str(callers))
    process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        wait_for_port(port, process)
        server = websocketd_of(port)
        before = clock_ticks_of(server)
        own_before = clock_ticks_of(server, True)
        figures = asyncio.run(all_at_once(floor_caller if floor else form_caller, url, origin,
                                          callers))
        # Every caller's processes reaped by the server before its CPU is read.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and children_of(server):
            time.sleep(0.05)
        cpu = clock_ticks_of(server) - before
        own = clock_ticks_of(server, True) - own_before
        memory = peak_memory_of(server)
    finally:
        stop(process)
        log.close()
    return figures, cpu, own, memory


def children_of(pid):
    """Every child of `pid`, whichever of its threads started it (websocketd's are many, and
    a thread's children file lists only its own)."""
    found = []
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            stat = (proc / "stat").read_text()
        except OSError:
            continue
        if int(stat[stat.rindex(")") + 2:].split()[1]) == pid:
            found.append(proc.name)
    return found


def place_cost(build, scratch, callers):
    """The caller process's start (briq-req-web-caller), up to its form's first output, for the first caller and for the
    last one with every other place held: what choosing a place costs shows as the
    difference. The form is a stand-in that says it started and waits for its terminal."""
    run = scratch / "places-run"
    for sub in ("app", "callers", "places"):
        (run / sub).mkdir(parents=True, exist_ok=True)
    for name in ("briq-req.dat", "briq-req.ini"):
        (run / "app" / name).write_bytes(b"")
    (run / "kept").mkdir(exist_ok=True)
    stand_in = run / "app/briq-req"
    # It ends when its terminal hangs up, as the form does (a signal might be ignored there).
    stand_in.write_text("#!/bin/sh\necho started\nexec cat >/dev/null\n")
    stand_in.chmod(0o755)
    program = build / "briq-req-web-caller"

    trace = scratch / "places.trace"

    def start(traced=False):
        began = time.monotonic()
        command = [str(program), str(run), str(callers), str(run / "kept")]
        if traced:  # its place locks counted, not timed
            command = ["strace", "-e", "trace=fcntl", "-o", str(trace)] + command
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stdin=subprocess.PIPE,
                                 start_new_session=True)
        # Its output comes as base64 lines, as the page gets it.
        while True:
            line = child.stdout.readline()
            if not line:
                raise RuntimeError("briq-req-web-caller ended before its form started")
            if b"started" in base64.b64decode(line):
                break
        return child, time.monotonic() - began

    def end(child):
        # As websocketd ends a caller whose socket has closed: its input ends.
        child.stdin.close()
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
        child.stdout.close()

    def places_tried():
        """How many place locks a caller's start tries (None without strace)."""
        if shutil.which("strace") is None:
            return None
        end(start(traced=True)[0])
        return trace.read_text().count("F_OFD_SETLK")

    held, first_times, last_times = [], [], []
    tries = {}
    try:
        for _ in range(5):
            child, took = start()
            first_times.append(took)
            end(child)
        tries["first"] = places_tried()
        for _ in range(callers - 1):
            held.append(start()[0])
        for _ in range(5):
            child, took = start()
            last_times.append(took)
            end(child)
        tries["last"] = places_tried()
        # A caller process killed outright: its keeper names the place it held, so the one
        # who comes after it, with every other place held again, takes it at the first try.
        held.append(start()[0])
        victim = held.pop(len(held) // 2)
        os.killpg(victim.pid, signal.SIGKILL)
        victim.wait()
        victim.stdin.close()
        victim.stdout.close()
        time.sleep(0.2)  # its keeper ends its form
        tries["after a kill"] = places_tried()
    finally:
        for child in held:
            end(child)
    return first_times, last_times, tries


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("build")
    parser.add_argument("--callers", type=int, default=int(os.environ.get("BRIQ_BENCH_WEB_CALLERS", 200)))
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("BRIQ_BENCH_WEB_ROUNDS", 3)))
    args = parser.parse_args()
    source, build = Path(args.source).resolve(), Path(args.build).resolve()
    if websockets is None or shutil.which("websocketd") is None:
        report("web", "callers", "python3-websockets or websocketd missing", "", False)
        return 0
    n = args.callers
    scratch = Path(tempfile.mkdtemp(prefix="briq-bench-web-"))
    os.chmod(scratch, 0o755)  # started as root, the service runs as nobody
    try:
        first, last, tries = place_cost(build, scratch, n)
        report("web", "caller start: the first caller", spread([t * 1000 for t in first], "ms"))
        report("web", f"caller start: caller {n} of {n}", spread([t * 1000 for t in last], "ms"))
        ratio = statistics.median(last) / statistics.median(first)
        report("web", f"caller start: caller {n} / the first (medians)", f"{ratio:.2f} x",
               "<= 1.2 x", ratio <= 1.2)
        if tries["first"] is not None:
            report("web", f"places tried: the first caller / caller {n} of {n}",
                   f"{tries['first']} / {tries['last']}", "the same", tries["first"] == tries["last"])
            report("web", f"places tried: caller {n} after one was killed outright",
                   str(tries["after a kill"]), "the same", tries["after a kill"] == tries["first"])

        form_times, floor_times, form_cpu, floor_cpu = [], [], [], []
        form_server, floor_server, form_memory, floor_memory = [], [], [], []
        ended, closed, faults = 0, 0, []
        for _ in range(args.rounds):  # in turn, so that the machine's moods fall on both
            figures, cpu, own, memory = run_round(source, build, n, scratch, floor=False)
            form_memory.append(memory)
            form_times += [c.first_screen for c in figures if c.first_screen is not None]
            form_cpu.append(cpu / n)
            form_server.append(own / n)
            ended += sum(1 for c in figures if c.finished)
            closed += sum(1 for c in figures if c.finished and c.close_frame)
            faults += [c.fault for c in figures if c.fault]
            figures, cpu, own, memory = run_round(source, build, n, scratch, floor=True)
            floor_memory.append(memory)
            floor_times += [c.first_screen for c in figures if c.first_screen is not None]
            floor_cpu.append(cpu / n)
            floor_server.append(own / n)
        how = f"{n} callers at once, {args.rounds} rounds"
        report("web", f"the form: time to the first screen ({how})",
               spread([t * 1000 for t in form_times], "ms"))
        report("web", f"script -qfec cat: time to its echo ({how})",
               spread([t * 1000 for t in floor_times], "ms"))
        if form_times and floor_times:
            r = statistics.median(form_times) / statistics.median(floor_times)
            report("web", "the form / the floor, first screen (medians)", f"{r:.2f} x", "<= 3 x", r <= 3)
        report("web", "the form: CPU per caller", spread([c * 1000 for c in form_cpu], "ms"))
        report("web", "script -qfec cat: CPU per caller", spread([c * 1000 for c in floor_cpu], "ms"))
        report("web", "  of which websocketd's own, the form", spread([c * 1000 for c in form_server], "ms"))
        report("web", "  of which websocketd's own, the floor", spread([c * 1000 for c in floor_server], "ms"))
        report("web", "websocketd's peak memory, the form", spread(form_memory, "MiB"))
        report("web", "websocketd's peak memory, the floor", spread(floor_memory, "MiB"))
        if floor_cpu and min(floor_cpu) > 0:
            r = statistics.median(form_cpu) / statistics.median(floor_cpu)
            report("web", "the form / the floor, CPU per caller (medians)", f"{r:.2f} x", "<= 2 x", r <= 2)
            # On some machines websocketd's binary mode, which the floor runs in, spends most
            # of a round faulting in fresh memory for its 10 MB buffers: the floor's quietest
            # round is the fairer yardstick.
            r = statistics.median(form_cpu) / min(floor_cpu)
            report("web", "the form (median) / the floor's quietest round", f"{r:.2f} x", "<= 2 x", r <= 2)
        report("web", "sockets the form ended with a close frame", f"{closed} of {ended}",
               "all", ended > 0 and closed == ended)
        expected = n * args.rounds
        report("web", "callers that reached the closing key", f"{ended} of {expected}", "all",
               ended == expected)
        for fault in sorted(set(faults))[:5]:
            print(f"  a caller failed: {fault}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
