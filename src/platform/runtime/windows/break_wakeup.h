// How a break reaches the program's thread on Windows, for the console device and the
// file services: the console device's wait for a key wakes on an event, and a file
// operation that keeps the thread waiting is cancelled.
#pragma once

// The event's handle (a HANDLE), set whenever Ctrl-C or Ctrl-Break sets the pending
// break; it resets itself when a wait sees it. nullptr before start-up.
void* break_wakeup_event();

// The file services mark each call that may wait. A break while one runs cancels it (the
// call fails as aborted) until it has come back; the services test the pending break
// after marking and before calling, so that a break never waits for a call to end.
void begin_file_call();
void end_file_call();
