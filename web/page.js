'use strict';
// The caller's terminal: 80x25 in the colour text palette, talking to the form over a
// WebSocket. Each message from the form is a burst of the terminal's output in base64 (the
// service's text mode is far lighter than its binary one); the bytes are written as they
// come (UTF-8 split across messages is fine: xterm.js decodes a byte stream). Keys go back
// as UTF-8 bytes in binary messages, which the service passes on untouched.
(function () {
  // The PC's colour text palette, in ANSI order (red before blue); brown, not dark yellow.
  const palette = {
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };

  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    fontFamily: '"Page Mono", monospace',
    fontSize: 16,
    cursorStyle: 'underline',
    cursorBlink: true,
    // Colours exactly as sent: no contrast correction, no bold-as-bright.
    minimumContrastRatio: 1,
    drawBoldTextInBrightColors: false,
    theme: Object.assign({ foreground: palette.white, background: palette.black,
                           cursor: palette.white, cursorAccent: palette.black }, palette),
  });

  const statusLine = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const againButton = document.getElementById('again');
  const encoder = new TextEncoder();
  // As the service tells a caller past its places itself.
  const busyText = '\r\n  The form is busy with other callers.\r\n  Please try again in a few minutes.\r\n';
  let socket = null;
  let ended = () => {};
  // What the server sends once the form has ended: an OSC string of its own, shown nowhere.
  const kFormEnded = 5379;
  term.parser.registerOscHandler(kFormEnded, () => { ended(); return true; });

  // The form's socket is this page's own address: the server checks that the origin matches.
  function formAddress() {
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    return scheme + '//' + location.host + '/form';
  }

  function bytesOf(base64) {
    return Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
  }

  function say(text) {
    statusText.textContent = text;
    statusLine.hidden = false;
    againButton.focus();
  }

  function connect() {
    statusLine.hidden = true;
    term.reset();
    term.focus();
    let opened = false;
    const current = new WebSocket(formAddress());
    current.onopen = () => { opened = true; };
    current.onmessage = (event) => term.write(bytesOf(event.data));
    // The form has ended: the page closes the socket, so that it ends with close frames both
    // ways (the server sends one only in answer).
    ended = () => { if (current.readyState === WebSocket.OPEN) current.close(1000); };
    current.onclose = (event) => {
      if (socket !== current) return;
      window.closeCode = event.code;  // 1000 when both sides sent their close frames
      socket = null;
      if (opened) {
        say('The connection is closed.');
        return;
      }
      // Never opened: a service that still answers turned the socket away only because
      // every place is taken; one that does not answer cannot be reached at all.
      fetch(location.href, { method: 'HEAD', cache: 'no-store' }).then(() => {
        term.write(busyText);
        say('The connection is closed.');
      }, () => say('The connection was refused: the form cannot be reached.'));
    };
    socket = current;
  }

  term.onData((data) => {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(encoder.encode(data));
  });
  againButton.addEventListener('click', connect);

  // The terminal measures its cells when it opens, so the font must be there first.
  const screen = document.getElementById('screen');
  const start = () => { term.open(screen); connect(); };
  document.fonts.load('16px "Page Mono"').then(start, start);
})();
