// One conversion from the command line: no terminal is opened and nothing is asked. A
// failure is one line on standard error, naming the file and what went wrong, and the
// exit status is the number that the dialogue's run-time error report would show. The
// listing is written beside its name and renamed into place once it is complete.
#pragma once

#include <string_view>

#include "converter/command_line_options.h"

// "-" is standard input as the source and standard output as the listing.
[[noreturn]] void convert_from_command_line(const command_line_names& names);

// The answer to --help or --version: the text on standard output, and the normal ending;
// a failed write (a full disk, a closed stream) is a failure's line naming standard
// output, with its error number as the status.
[[noreturn]] void answer_on_standard_output(std::string_view text);
