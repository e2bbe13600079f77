#pragma once
// What becomes of a caller once its form has ended.

#include <string>

namespace web_caller {

// The keeper's part, on the form's terminal, in the caller's folder: a request that the form
// closed complete but could not store in the archive (its status is not 0, yet the request
// file holds something: after any other ending it is empty or gone) is the only copy, so the
// folder is moved to `kept`, the service's log (standard error) says where and the caller is
// told that it arrived, without a path. Otherwise whatever the form had to say is shown to
// the caller, as on any terminal, and the folder is removed. Returns `status`.
int seeToFolder(const std::string& folder, const std::string& kept, int status);

// The caller process's part: the folder removed if nobody saw to it (nor kept it in place).
void removeLeftFolder(const std::string& folder);

// The form ended with the caller still there: the socket is to end with a close frame, which
// websocketd sends only in answer to the caller's own. So the page is told in its terminal's
// stream (an OSC string, which no terminal shows) and closes the socket; websocketd answers
// with its close frame and ends the input. A caller that does not close within half a minute
// is left to websocketd.
void sayFormEnded();

}  // namespace web_caller
