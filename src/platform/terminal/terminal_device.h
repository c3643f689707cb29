// The console device of the system the program is built for: on POSIX the terminal
// behind /dev/tty (posix/tty_device.cpp). main starts it after the run time.
#pragma once

// Opens the terminal and puts it into raw mode, registers its restores with the run
// time's endings, attaches it to the console, and binds the console's character output to
// the text file for listings that go to that same terminal. Without a terminal it
// says so on standard error in one line and ends the program with status 1.
void terminal_device_startup();

// For a conversion from the command line, which opens no terminal: a listing written to
// a terminal (standard output, or a name that opens one) shows as the console shows a
// text, each byte as its glyph in the locale's character set, the bell, backspace, line
// feed and carriage return acted on; no other byte reaches the terminal raw. A listing
// written to anything else gets its bytes.
void command_line_terminal_startup();
