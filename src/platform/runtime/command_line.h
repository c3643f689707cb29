// The program's arguments as the command line gave them. On POSIX they are main's own;
// on Windows they come from the wide command line, each in UTF-8, so that any name the
// shell passes reaches the file services whole.
#pragma once

// Replaces `argc` and `argv` by the system's own arguments where main's are not them.
void take_command_line(int& argc, char**& argv);
