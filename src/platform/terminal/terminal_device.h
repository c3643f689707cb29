// The console device of the system the program is built for: on POSIX the terminal
// behind /dev/tty (posix/tty_device.cpp). main starts it after the run time.
#pragma once

// Opens the terminal and puts it into raw mode, registers its restores with the run
// time's endings, attaches it to the console, and binds the console's character output to
// the text file for listings that go to that same terminal. Without a terminal it
// says so on standard error in one line and ends the program with status 1.
void terminal_device_startup();
