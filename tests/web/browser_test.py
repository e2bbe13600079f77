#!/usr/bin/python3
"""Callers from a web browser, for real: the service that make web starts, headless Chromium on
its page, keys typed as key events. One scenario per run, named on the command line; --list
names them all. Exit status 77 (skipped) when no browser can be driven here.

Usage: browser_test.py --list | browser_test.py SCENARIO BUILD_DIR SOURCE_DIR"""

import functools
import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from browser_page import Browser, why_unavailable
from web_service import WebService, holds, wait_until

# Where each question's answer is typed, as (row, column).
PLACES = [(row, 15) for row in range(5, 14)] + [(row, 3) for row in range(16, 21)]
FIRST_PROMPT = " " * 16 + "Choose the artist you wish to draw your Ad"


def editing_keys():
    from selenium.webdriver.common.keys import Keys as K
    # Mira's request, each answer typed with the editing keys that must undo a slip: were one
    # of them to arrive as another key, that answer would come out different.
    return [
        ("Mira", ["Mr", K.BACKSPACE, "ira"]),
        ("555 0123", ["555 9123", K.LEFT, K.LEFT, K.LEFT, K.LEFT, "0"]),  # overwrites the 9
        ("The Lighthouse", ["Lighthouse", K.HOME, K.INSERT, "The "]),
        ("Group A", ["Group", K.HOME, K.END, " A"]),
        ("", ["junk", K.ESCAPE]),
        ("", ["abc", K.HOME, ("ctrl", K.END)]),
        ("", []),
        ("Keeper", ["xKeeper", K.HOME, K.DELETE]),
        ("Old Salt", ["Old Malt", ("ctrl", K.LEFT), "S"]),
        ("Blue and gold please", ["Blue and gold please"]),
        ("", []), ("", []), ("", []), ("", []),
    ]


OTHER_ANSWERS = ["Ossia", "555 0188", "Night Owl", "Group B", "Group C", "", "", "Lantern",
                 "", "Red and black", "no rush", "", "", ""]


def plain(answers):
    return [(answer, [answer] if answer else []) for answer in answers]


# --- what the form must show and write --------------------------------------------------

LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
ANSI_ORDER = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour numbers (blue first) in the terminal's order
PC_PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def glyph(byte):
    if byte in (0x00, 0x20, 0xFF):
        return " "
    if byte < 0x20:
        return LOW_GLYPHS[byte]
    return "⌂" if byte == 0x7F else bytes([byte]).decode("cp437")


def terminal_colour(pc_colour):
    return (pc_colour & 8) | ANSI_ORDER[pc_colour & 7]


def picture_cells(build_dir):
    """The shipped picture as {(row, column): (character byte, attribute)}."""
    data = (Path(build_dir) / "briq-req.dat").read_bytes()
    body = data[7:7 + 4000]
    return {(i // 160 + 1, i % 160 // 2 + 1): (body[i], body[i + 1]) for i in range(0, 4000, 2)}


def redirected_request(build_dir, answers):
    """The request file the program writes for these answers given on redirected input."""
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(Path(build_dir) / "briq-req.dat", folder)
        keys = "".join(answer + "\r" for answer in answers) + "q"
        # A session of its own: no controlling terminal for the page to be drawn on.
        run = subprocess.run([str(Path(build_dir) / "briq-req")], cwd=folder, input=keys.encode("cp437"),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60,
                             start_new_session=True)
        assert run.returncode == 0, run.stderr
        return (Path(folder) / "BRIQREQ.REQ").read_bytes()


# --- steps --------------------------------------------------------------------------------

def wait_for_form(tab):
    wait_until(lambda: tab.cursor() == PLACES[0] and FIRST_PROMPT in tab.row_text(23), 30,
               "the first question")


def check_first_screen(tab, picture):
    screen = tab.screen()
    assert screen["size"] == [25, 80], screen["size"]
    assert tuple(screen["cursor"]) == PLACES[0], screen["cursor"]
    wrong = []
    # Every cell of the picture that the form does not write over at its first question.
    for (row, column), (byte, attribute) in sorted(picture.items()):
        if row in (23, 25):
            continue
        shown, fg, bg = screen["rows"][row - 1][column - 1]
        want = [glyph(byte), terminal_colour(attribute & 15), ANSI_ORDER[(attribute >> 4) & 7]]
        got = [shown, fg, bg]
        if want[0] == " ":
            want[1] = got[1] = None  # a blank shows no foreground
        if got != want:
            wrong.append(f"({row},{column}) shows {got}, picture {want}")
    assert not wrong, "cells unlike the picture:\n" + "\n".join(wrong[:20])
    prompt_start = screen["rows"][22][2 + 16]
    assert prompt_start == ["C", 15, 0], prompt_start
    # The colours as painted: the middle of a blank for each background the picture has, and
    # for each of its foregrounds the solid part of a block: full, upper half or lower half.
    solid_part = {0xDB: 0.5, 0xDF: 0.25, 0xDC: 0.75}  # how far down the cell to look
    telling = {}
    for (row, column), (byte, attribute) in sorted(picture.items()):
        if row in (23, 25) or (row, column) == PLACES[0]:
            continue
        if byte == 0x20:
            telling.setdefault(("background", (attribute >> 4) & 7), (row, column, 0.5))
        elif byte in solid_part:
            telling.setdefault(("foreground", attribute & 15), (row, column, solid_part[byte]))
    assert len(telling) >= 8, telling
    for (layer, colour), (row, column, down) in telling.items():
        shown = tab.pixel(row, column, down)
        assert shown == PC_PALETTE[colour], f"{layer} {colour} at ({row},{column}) shows {shown:06X}"


def answer_all(tab, typed):
    for question, (_, keys) in enumerate(typed):
        answer_one(tab, question, keys)


def answer_one(tab, question, keys):
    from selenium.webdriver.common.keys import Keys
    wait_until(lambda: tab.cursor() == PLACES[question], 30, f"question {question + 1}")
    tab.type(keys + [Keys.ENTER])


def finish(tab):
    """The closing screen's key, and the end of the form."""
    wait_until(lambda: any("logon as:" in tab.row_text(row) for row in range(1, 26)), 30,
               "the closing screen")
    tab.type(["q"])
    wait_until(lambda: "closed" in tab.status(), 30, "the page to say that the form ended")
    # Told that the form ended, the page closed the socket, and the server answered in kind.
    code = tab.run_script("arguments[arguments.length - 1](window.closeCode);")
    assert code == 1000, f"the socket ended with code {code}, not with close frames"


def wait_for_no_callers(service):
    wait_until(lambda: not service.caller_folders() and not service.forms(), 10,
               "every caller's form to end and its folder to go")


# --- the scenarios ------------------------------------------------------------------------

def one_caller(service, browser, build_dir):
    typed = editing_keys()
    tab = browser.open_tab(service.url)
    wait_for_form(tab)
    check_first_screen(tab, picture_cells(build_dir))
    answer_all(tab, typed)
    finish(tab)
    wait_for_no_callers(service)
    archived = list(service.archived().values())
    assert archived == [redirected_request(build_dir, [a for a, _ in typed])], archived
    # With the service gone, starting again is refused, and the page says so.
    service.stop()
    tab.click_start_again()
    wait_until(lambda: "refused" in tab.status(), 10, "the page to say the connection was refused")


def two_callers_at_once(service, browser, build_dir):
    callers = [(browser.open_tab(service.url), editing_keys()),
               (browser.open_tab(service.url), plain(OTHER_ANSWERS))]
    for tab, _ in callers:
        wait_for_form(tab)
    forms = service.forms()
    assert len(forms) == 2 and len({tty for _, tty in forms.values()}) == 2, forms
    # Turn about, question by question, so that both forms are mid-answer together.
    for question in range(14):
        for tab, typed in callers:
            answer_one(tab, question, typed[question][1])
    for tab, _ in callers:
        finish(tab)
    wait_for_no_callers(service)
    want = sorted(redirected_request(build_dir, [a for a, _ in typed]) for _, typed in callers)
    assert sorted(service.archived().values()) == want, service.archived()


def gone_mid_answer(service, tab, leave, how):
    """The caller leaves in the middle of the third answer: the form must end within two
    seconds, keep no request and let go of its terminal."""
    wait_for_form(tab)
    typed = editing_keys()
    for question in range(2):
        answer_one(tab, question, typed[question][1])
    wait_until(lambda: tab.cursor() == PLACES[2], 30, "question 3")
    tab.type(["The Ligh"])
    wait_until(lambda: tab.cursor() == (PLACES[2][0], PLACES[2][1] + 8), 10, "the echo")
    [(_, tty)] = service.forms().values()
    left_at = time.monotonic()
    leave()
    wait_until(lambda: not service.caller_folders() and not service.forms(), 2,
               f"the form to end within two seconds of the {how}")
    print(f"the form ended and its folder went {time.monotonic() - left_at:.3f} s after the {how}")
    assert not any(holds(p, tty) for p in service.processes()), f"{tty} still held"
    assert service.archived() == {}, service.archived()


def tab_closed_mid_answer(service, browser, build_dir):
    tab = browser.open_tab(service.url)
    gone_mid_answer(service, tab, tab.close, "tab closed")


def browser_lost_mid_answer(service, browser, build_dir):
    tab = browser.open_tab(service.url)
    gone_mid_answer(service, tab, browser.crash, "browser was killed")


def busy(service, browser, build_dir):
    first = browser.open_tab(service.url)
    wait_for_form(first)
    second = browser.open_tab(service.url)
    wait_until(lambda: "closed" in second.status(), 10, "the second caller to be sent away")
    told = " ".join(second.row_text(row) for row in range(1, 26))
    assert "busy" in told, told
    first.close()
    wait_for_no_callers(service)
    second.click_start_again()
    wait_for_form(second)


def archive_failure_kept_aside(service, browser, build_dir):
    """The archive cannot take the copy: the caller's folder, with the only copy of the
    request, is moved aside and the log says where; the caller sees no path."""
    tab = browser.open_tab(service.url)
    wait_for_form(tab)
    shutil.rmtree(service.requests)
    service.requests.write_text("a file where the archive folder was\n")
    typed = plain(OTHER_ANSWERS)
    answer_all(tab, typed)
    finish(tab)
    wait_for_no_callers(service)
    [kept] = list(service.kept.iterdir())
    want = redirected_request(build_dir, [a for a, _ in typed])
    assert (kept / "BRIQREQ.REQ").read_bytes() == want
    lines = [line for line in service.log().splitlines() if "request is kept in" in line]
    assert len(lines) == 1 and str(kept) in lines[0], lines
    told = " ".join(tab.row_text(row) for row in range(1, 26))
    assert "The board received your request; the operator will look at it." in told, told
    assert str(service.scratch) not in told and "archive" not in told, told


def caller_process_killed(service, browser, build_dir):
    """An out-of-memory kill of a caller's own process: its form ends and its folder goes."""
    tab = browser.open_tab(service.url)
    wait_for_form(tab)
    [caller] = service.caller_processes()
    [(_, tty)] = service.forms().values()
    killed_at = time.monotonic()
    os.kill(caller, signal.SIGKILL)
    wait_until(lambda: not service.caller_folders() and not service.forms(), 3,
               "the form to end and its folder to go")
    print(f"the form ended and its folder went {time.monotonic() - killed_at:.3f} s after the kill")
    assert not any(holds(p, tty) for p in service.processes()), f"{tty} still held"
    wait_until(lambda: "closed" in tab.status(), 10, "the page to say that the form ended")


def foreign_host_refused(service, browser, build_dir):
    """A page elsewhere that points a name of its own at this machine (DNS rebinding) sends
    that name as Host and Origin alike: refused; the service's own name gets through."""
    own = f"127.0.0.1:{service.port}"
    for host in (f"board.invalid:{service.port}", f"localhost.invalid:{service.port}"):
        status, _ = service.upgrade(host, f"http://{host}")
        assert status == 403, (host, status)
    status, connection = service.upgrade(own, f"http://{own}")
    assert status == 101, status
    connection.close()


def settings_saved_elsewhere(service, browser, build_dir):
    """The operator's settings with a byte-order mark and CR line ends, naming the archive
    and the idle limit that the service gives itself: the callers' forms run all the same."""
    tab = browser.open_tab(service.url)
    wait_for_form(tab)
    answer_all(tab, plain(OTHER_ANSWERS))
    finish(tab)
    wait_for_no_callers(service)
    assert len(service.archived()) == 1, service.archived()


def idle_sockets_released(service, browser, build_dir):
    """A socket that sends nothing holds the only caller place only as long as the idle
    limit; then the next caller gets the form."""
    status, idle = service.upgrade(f"127.0.0.1:{service.port}", f"http://127.0.0.1:{service.port}")
    assert status == 101, status
    try:
        wait_until(service.forms, 10, "the idle caller's form")
        started = time.monotonic()
        wait_until(lambda: not service.forms(), 10, "the idle caller's form to end")
        print(f"the idle caller was let go {time.monotonic() - started:.3f} s after its form started")
        tab = browser.open_tab(service.url)
        wait_for_form(tab)
    finally:
        idle.close()


class QuietFiles(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class PastEveryPlace(QuietFiles):
    """The page's files, and its socket refused as websocketd refuses one past its forks."""

    def do_GET(self):
        if self.path == "/form":
            self.send_error(429)
        else:
            super().do_GET()


def busy_past_every_limit(service, browser, build_dir):
    """Past websocketd's own limit the socket gets HTTP 429, which a browser cannot read:
    the page, finding the service there, says busy, not refused."""
    handler = functools.partial(PastEveryPlace, directory=str(service.run_folder() / "site"))
    full = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=full.serve_forever, daemon=True).start()
    try:
        tab = browser.open_tab(f"http://127.0.0.1:{full.server_address[1]}/")
        wait_until(lambda: "closed" in tab.status(), 10, "the page to say the form is busy")
        told = " ".join(tab.row_text(row) for row in range(1, 26))
        assert "busy" in told, told
        assert "refused" not in tab.status(), tab.status()
    finally:
        full.shutdown()
        full.server_close()


# Opens a WebSocket to the form from whatever page it runs in: "open" or "refused".
_TRY_SOCKET = """
const done = arguments[arguments.length - 1];
const socket = new WebSocket(arguments[0]);
socket.onopen = () => { socket.close(); done('open'); };
socket.onclose = () => done('refused');
"""


def other_origin_refused(service, browser, build_dir):
    socket_url = service.url.replace("http:", "ws:") + "form"
    empty = Path(service.scratch) / "elsewhere"
    empty.mkdir()
    handler = functools.partial(QuietFiles, directory=str(empty))
    other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=other.serve_forever, daemon=True).start()
    try:
        stranger = browser.open_tab(f"http://127.0.0.1:{other.server_address[1]}/")
        assert stranger.run_script(_TRY_SOCKET.replace("arguments[0]", repr(socket_url))) == "refused"
        assert not service.caller_folders()
        # The same script from the page's own origin gets through.
        own = browser.open_tab(service.url)
        wait_for_form(own)
        assert own.run_script(_TRY_SOCKET.replace("arguments[0]", repr(socket_url))) == "open"
    finally:
        other.shutdown()
        other.server_close()


SCENARIOS = {  # name: (callers at once, scenario, settings)
    "one_caller": (16, one_caller, {}),
    "two_callers_at_once": (16, two_callers_at_once, {}),
    "tab_closed_mid_answer": (16, tab_closed_mid_answer, {}),
    "browser_lost_mid_answer": (16, browser_lost_mid_answer, {}),
    "busy": (1, busy, {}),
    "busy_past_every_limit": (1, busy_past_every_limit, {}),
    "other_origin_refused": (16, other_origin_refused, {}),
    "foreign_host_refused": (16, foreign_host_refused, {}),
    "archive_failure_kept_aside": (16, archive_failure_kept_aside, {}),
    "caller_process_killed": (16, caller_process_killed, {}),
    "idle_sockets_released": (1, idle_sockets_released, {"WEB_IDLE_MINUTES": "0.02"}),
    "settings_saved_elsewhere": (16, settings_saved_elsewhere,
                                 {"WEB_SETTINGS": "{source}/tests/web/settings-saved-elsewhere.ini"}),
}


def main(argv):
    if argv[1:] == ["--list"]:
        print(";".join(SCENARIOS))
        return 0
    name, build_dir, source_dir = argv[1:4]
    reason = why_unavailable()
    if reason:
        print(f"SKIPPED: no browser to drive: {reason}")
        return 77
    callers, scenario, settings = SCENARIOS[name]
    settings = {key: value.format(source=source_dir) for key, value in settings.items()}
    with tempfile.TemporaryDirectory(prefix="briq-web-test.") as scratch:
        service = WebService(source_dir, build_dir, scratch, callers, settings)
        try:
            browser = Browser()
            try:
                scenario(service, browser, build_dir)
            finally:
                browser.quit()
            # The browser gone, every form it still had open ends too.
            if service.process.poll() is None:
                wait_for_no_callers(service)
        except Exception:
            print(f"--- service log ---\n{service.log()}", file=sys.stderr)
            raise
        finally:
            service.stop()
    print(f"{name}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
