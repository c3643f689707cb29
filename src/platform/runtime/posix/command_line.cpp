// On POSIX main's arguments are the command line's bytes as they are.
#include "platform/runtime/command_line.h"

void take_command_line(int& /*argc*/, char**& /*argv*/) {}
