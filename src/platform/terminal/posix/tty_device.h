// The console device over /dev/tty: raw mode, paint pacing, key input, the wake-up on
// signals, and both restores. terminal_device_startup (terminal_device.h) starts it; the
// rest is what the console and the run time call through the pointers it registers, and
// what the device's own tests call.
#pragma once

#include "platform/runtime/endings.h"

// Shows the console's changes; quick runs of them are painted together.
void tty_show();

// The next decoded key, after painting what is due; key_none when a signal woke the wait.
int tty_wait_key();

// Paints at once what `tty_show` is holding back, and repaints after a resize, as a wait
// for a key does; also before every wait on a file (terminal_steps).
void tty_flush();

// Throws away keys typed ahead, read or not.
void tty_discard_input();

// Whether a descriptor is the device's own terminal, by whatever name it was opened (a
// listing written there then goes through the console).
bool tty_is_console_fd(int fd);

// Every ending: the terminal's modes, colours and cursor put back; the screen is kept.
// Both may run more than once; the emergency form is safe inside a signal handler.
void tty_restore(ending_cursor cursor);
void tty_emergency_restore(ending_cursor cursor);
