"""Headless Chromium driven through Selenium: tabs on the page, keys typed as real key events,
the screen read from the terminal's buffer, a pixel read from a screenshot."""

import base64
import importlib.util
import os
import signal
import struct
import tempfile
import zlib

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def why_unavailable():
    """Why no browser can be driven here, or None."""
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.access(program, os.X_OK):
            return f"{program} is not installed (Debian's chromium and chromium-driver)"
    if importlib.util.find_spec("selenium") is None:
        return "selenium is not installed (Debian's python3-selenium)"
    return None


# Run in every tab before the page's own scripts: the terminal the page makes is kept as
# window.term, so that the tests can read its buffer without the page offering it.
_KEEP_TERMINAL = """
(() => {
  let made;
  Object.defineProperty(window, 'Terminal', {
    configurable: true,
    get() { return made; },
    set(library) {
      made = class extends library {
        constructor(...options) { super(...options); window.term = this; }
      };
    },
  });
})();
"""

# Every cell as [glyph, foreground, background]; a colour is its palette number, -1 when the
# cell has the terminal's default or a colour outside the palette.
_READ_SCREEN = """
const b = window.term.buffer.active, rows = [];
for (let y = 0; y < window.term.rows; y++) {
  const line = b.getLine(y), cells = [];
  for (let x = 0; x < window.term.cols; x++) {
    const c = line.getCell(x);
    cells.push([c.getChars() || ' ', c.isFgPalette() ? c.getFgColor() : -1,
                c.isBgPalette() ? c.getBgColor() : -1]);
  }
  rows.push(cells);
}
return {rows: rows, cursor: [b.cursorY + 1, b.cursorX + 1], size: [window.term.rows, window.term.cols]};
"""

_READ_CURSOR = """
if (!window.term) return null;
const b = window.term.buffer.active;
return [b.cursorY + 1, b.cursorX + 1];
"""

_READ_ROW = "return window.term.buffer.active.getLine(arguments[0] - 1).translateToString(true);"

# A point of the cell (row, column) on the page, in CSS pixels: across its middle, and the
# given part of the way down.
_CELL_POINT = """
const r = document.querySelector('.xterm-screen').getBoundingClientRect();
const w = r.width / window.term.cols, h = r.height / window.term.rows;
return [r.left + window.scrollX + (arguments[1] - 0.5) * w,
        r.top + window.scrollY + (arguments[0] - 1 + arguments[2]) * h];
"""


class Browser:
    def __init__(self):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self._profile = tempfile.TemporaryDirectory(prefix="briq-web-chromium.")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1000,700", "--force-device-scale-factor=1",
                     f"--user-data-dir={self._profile.name}"):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_script_timeout(10)
        self._blank = self.driver.current_window_handle

    def open_tab(self, url):
        self.driver.switch_to.new_window("tab")
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": _KEEP_TERMINAL})
        self.driver.get(url)
        return Tab(self.driver, self.driver.current_window_handle)

    def crash(self):
        """Ends the browser at once, as a crash or a pulled cable would: no WebSocket is
        closed, the kernel just drops its connections."""
        driver_pid = self.driver.service.process.pid
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except (OSError, IndexError):
                continue
            if entry.isdigit() and int(fields[1]) == driver_pid:
                os.kill(int(entry), signal.SIGKILL)
        self._crashed = True

    def quit(self):
        if getattr(self, "_crashed", False):
            self.driver.service.stop()
        else:
            self.driver.quit()
        self._profile.cleanup()


class Tab:
    def __init__(self, driver, handle):
        self.driver = driver
        self.handle = handle

    def _here(self):
        if self.driver.current_window_handle != self.handle:
            self.driver.switch_to.window(self.handle)
        return self.driver

    def screen(self):
        return self._here().execute_script(_READ_SCREEN)

    def cursor(self):
        place = self._here().execute_script(_READ_CURSOR)
        return tuple(place) if place else None

    def row_text(self, row):
        return self._here().execute_script(_READ_ROW, row)

    def status(self):
        """What the page says under the terminal: its visible text outside the terminal."""
        from selenium.webdriver.common.by import By
        return self._here().find_element(By.ID, "status").text

    def type(self, keys):
        """Each item a text, a key from selenium's Keys, or ("ctrl", key)."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys

        driver = self._here()
        driver.execute_script("window.term.focus();")
        chain = ActionChains(driver)
        for key in keys:
            if isinstance(key, tuple):
                chain.key_down(Keys.CONTROL).send_keys(key[1]).key_up(Keys.CONTROL)
            else:
                chain.send_keys(key)
        chain.perform()

    def click_start_again(self):
        from selenium.webdriver.common.by import By
        self._here().find_element(By.TAG_NAME, "button").click()

    def pixel(self, row, column, down=0.5):
        """The colour shown in a cell, across its middle and `down` of the way down, as 0xRRGGBB."""
        driver = self._here()
        x, y = driver.execute_script(_CELL_POINT, row, column, down)
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "clip": {"x": int(x), "y": int(y), "width": 1, "height": 1, "scale": 1}})
        red, green, blue = png_first_pixel(base64.b64decode(shot["data"]))
        return (red << 16) | (green << 8) | blue

    def run_script(self, script):
        return self._here().execute_async_script(script)

    def close(self):
        self._here().close()
        self.driver.switch_to.window(self.driver.window_handles[0])


def png_first_pixel(png):
    """The top left pixel of an 8-bit RGB or RGBA PNG, as (red, green, blue)."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, header, data = 8, None, b""
    while position < len(png):
        length, kind = struct.unpack(">I4s", png[position:position + 8])
        chunk = png[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            data += chunk
    _, _, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        raise ValueError(f"unexpected PNG kind {header}")
    # The first row's filter byte, then its first pixel: with nothing above it or to its left,
    # every filter leaves that pixel as it is.
    raw = zlib.decompress(data)
    return raw[1], raw[2], raw[3]
