// The signals that the program takes in its own time: the break (SIGINT) and a resize
// (SIGWINCH), each a flag that the handler sets and the waits test.
#pragma once

// The pending-break flag, set by SIGINT. `take_pending_break` tests and clears it.
bool break_pending();
bool take_pending_break();
void raise_pending_break();  // what the SIGINT handler does; tests call it too

// SIGWINCH: the terminal size changed since the last call.
bool take_pending_resize();
