// The fixed lines of the plain listing (qbasic, no option), each ended by CR LF, as the
// tests expect them: the header, the pause block before statements 22, 44, ... (its
// prompt's string left open) and the trailer.
#pragma once

#include <string>

inline const std::string plain_header = "VIEW PRINT 1 TO 25\r\nCLS\r\n";
inline const std::string plain_pause =
    "PRINT\r\nPRINT \"press any key to continue...\r\nZ$ = INPUT$(1)\r\nPRINT\r\n";
inline const std::string plain_trailer =
    "PRINT\r\nPRINT \"press any key to end...\"\r\nZ$ = INPUT$(1)\r\nEND\r\n";

// The plain listing's PRINT statement of a short line, with its CR LF.
inline std::string plain_statement(const std::string& line) {
  return "PRINT \"" + line + "\"\r\n";
}
