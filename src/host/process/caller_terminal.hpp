#pragma once
// Which terminal is the caller's. Doors run on a pseudo-terminal that is their standard
// input and output but need not be the controlling terminal, which may even be someone
// else's: so the page goes to standard output when it is a terminal, else to standard
// input's terminal, else to the controlling terminal, else nowhere. Keys always come from
// standard input.

namespace briq {

struct CallerTerminal {
    int keysFd = -1;               // where keys are read: standard input, terminal or not
    bool keysAreTerminal = false;  // and whether it is a terminal
    int pageFd = -1;               // where the page is drawn; -1: headless
    int writeFd = -1;              // pageFd's terminal opened apart, non-blocking; else pageFd
    bool keysFromTerminal() const { return keysAreTerminal; }
    bool hasPage() const { return pageFd >= 0; }
};

// A description of the terminal on `fd` of its own, in non-blocking mode, so that writes to
// it can wait with a limit, without switching the shared description (which the caller's
// shell or BBS also uses) to non-blocking; `fd` itself when it is no terminal or cannot be
// opened again.
int nonBlockingWriterFor(int fd);

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed, so that no later open
// (the controlling terminal, the request file) takes its place. First thing in main.
void openClosedStandardDescriptors();

// Finds the caller's terminal as above. Opens /dev/tty only when neither standard stream is
// a terminal; the private write description is opened on the chosen terminal.
CallerTerminal findCallerTerminal();

}  // namespace briq
