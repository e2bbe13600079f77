#pragma once
// The caller's bytes both ways between websocketd (standard input and output) and the form's
// terminal, until the form's side of the terminal has closed. Nothing the caller sends is
// read for meaning. When the caller goes (the input ends, or websocketd signals HUP, INT or
// TERM) the form is hung up on as a modem line would be: SIGHUP to its terminal's process
// group.

#include "form_session.hpp"

namespace web_caller {

struct RelayEnd {
    int status = 1;     // the form's, as its keeper ended
    bool gone = false;  // the caller went away first
};

RelayEnd relay(const FormSession& session);

}  // namespace web_caller
