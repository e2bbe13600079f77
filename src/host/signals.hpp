#pragma once
// The signals the run takes over. Handlers only note the signal and wake whoever waits for
// input through a self-pipe; the run acts on them at its next wait, at the level of the run.

namespace briq::signals {

enum class Pending { none, breakKey, resize, hangup, terminate };

// SIGINT is the break key, SIGWINCH a resize, SIGHUP and SIGTERM end the run, SIGPIPE is
// ignored. `onFatal` runs first in the handler of a crash (it must be async-signal-safe),
// so that the terminal is handed back even then.
void install(void (*onFatal)());

// A descriptor that becomes readable when a signal arrives; for poll().
int wakeDescriptor();

// The most pressing signal noted since the last call, and forgets it. A hangup or terminate
// is never forgotten: once noted it is reported every time.
Pending take();

// The number of the signal that ended the run (SIGHUP or SIGTERM), 0 if none did.
int endingSignal();

}  // namespace briq::signals
