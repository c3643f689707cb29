// basify's command line: `basify [OPTION]...` starts the dialogue, `basify [OPTION]...
// SOURCE LISTING` converts one text without it. The options fill `conversion`; --help and
// --version are answered, and a wrong command line is reported, and the program ends.
#pragma once

// The names of a command-line conversion, as the command line gave them; both null when
// the dialogue is to run.
struct command_line_names {
  const char* source = nullptr;
  const char* listing = nullptr;
};

// The status of a wrong command line: an unknown option, a wrong value, a wrong number of
// names.
constexpr int exit_usage = 64;

command_line_names parse_command_line(int argc, char** argv);
