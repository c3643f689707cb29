// The command line, parsed by getopt_long: the options in any order among the names,
// "--" before names that begin with "-".
#include "converter/command_line_options.h"

#include <getopt.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "converter/command_line_conversion.h"
#include "converter/conversion_options.h"
#include "converter/machine_table.h"
#include "converter/quoted_name.h"
#include "platform/base/byte_buffer.h"
#include "platform/runtime/runtime.h"

namespace {

constexpr std::string_view help_text =
    "Usage: basify [OPTION]...\n"
    "  or:  basify [OPTION]... SOURCE LISTING\n"
    "Turn a plain text into a BASIC program that prints it one page at a time.\n"
    "\n"
    "With no names, basify asks for them in its full-screen dialogue. With SOURCE and\n"
    "LISTING it converts SOURCE into the listing LISTING and needs no terminal; - is\n"
    "standard input as SOURCE and standard output as LISTING. The listing replaces a\n"
    "file of its name only when it is complete.\n"
    "\n"
    "Options, for the dialogue and the command line alike:\n"
    "      --lf              LF alone ends a line too (CR LF and CR as always)\n"
    "      --utf8            the text is UTF-8: each character is written as its code\n"
    "                        page 437 byte (bbc: MODE 7's, spectrum: the Spectrum's),\n"
    "                        its nearest ASCII, or ?\n"
    "      --quotes          print each \" of the text (through CHR$(34)); bbc and\n"
    "                        spectrum always do, with or without it\n"
    "      --wrap[=N]        break a line longer than N characters (20 to 80;\n"
    "                        without N the screen's width: 78, bbc 40, spectrum\n"
    "                        32) at its last blank into several PRINT statements,\n"
    "                        so that no text is cut\n"
    "      --dialect=NAME    qbasic (unnumbered, the default), gwbasic (numbered),\n"
    "                        bbc (a BBC Micro's BASIC program file, for CHAIN) or\n"
    "                        spectrum (a ZX Spectrum 48K tape, .tap, for LOAD \"\")\n"
    "      --parts           a text too long for one program (more than 300 lines,\n"
    "                        or more than the machine's memory) becomes up to 99\n"
    "                        listings, each running the next: LISTING, then beside\n"
    "                        it NAME02.EXT, NAME03.EXT, ... (LISTING's name in 8.3;\n"
    "                        bbc: NAME02, a disc's name of 7 characters; spectrum:\n"
    "                        tapes that LOAD \"\" runs one after the other)\n"
    "      --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0        the listing is written (the dialogue: any answer but Y at the end)\n"
    "  1        the dialogue only: q at FILE NOT FOUND, or no terminal\n"
    "  2, 3     the source (2), or a folder on the way (3), is not there\n"
    "  4, 5, 6  too many open files, access denied (a folder as source), bad handle\n"
    "  101      the disk is full\n"
    "  150-162  a device error (150 write-protected, 152 not ready, 160-162 faults)\n"
    "  201      more than 300 lines or 5000 PRINT statements, or too big for the\n"
    "           machine's memory, without --parts; with it, more than 99 parts\n"
    "  64       a wrong command line\n"
    "  255      interrupted (Ctrl-C)\n"
    "\n"
    "Without options the listing is basify's plain one: no line numbers, each PRINT\n"
    "statement at most 100 characters (a longer line loses its end and its closing\n"
    "double quote), the page prompt's string left open. With an option, and always\n"
    "for bbc and spectrum, every string of the listing is closed and every line is\n"
    "at most 255 characters. In a conversion from the command line, basify says on\n"
    "standard error when the text has something that the options would keep better.\n";

constexpr std::string_view version_text = "basify " BASIFY_VERSION "\n";

enum option_code : int {
  option_help = 'h',
  option_version = 'V',
  option_lf = 'l',
  option_utf8 = 'u',
  option_quotes = 'q',
  option_wrap = 'w',
  option_dialect = 'd',
  option_parts = 'p',
};

constexpr std::array<option, 9> long_options = {{
    {"help", no_argument, nullptr, option_help},
    {"version", no_argument, nullptr, option_version},
    {"lf", no_argument, nullptr, option_lf},
    {"utf8", no_argument, nullptr, option_utf8},
    {"quotes", no_argument, nullptr, option_quotes},
    {"wrap", optional_argument, nullptr, option_wrap},
    {"dialect", required_argument, nullptr, option_dialect},
    {"parts", no_argument, nullptr, option_parts},
    {nullptr, 0, nullptr, 0},
}};

// A message is kept in a fixed buffer, big enough for the longest quoted argument.
using message_line = byte_buffer<quoted_name_capacity + 200>;
message_line line;
quoted_name quoted;

// The argument as the message shows it (quoted_name.h).
std::string_view quote(std::string_view argument, quoting how = quoting::when_needed) {
  clear_buffer(quoted);
  put_quoted(quoted, argument, how, beyond_ascii(argument) && messages_take_utf8());
  return quoted.view();
}

[[noreturn]] void usage_error(std::string_view what, std::string_view detail,
                              std::string_view after = "") {
  put(line, "basify: ");
  put(line, what);
  put(line, detail);
  put(line, after);
  put(line, "\nTry 'basify --help'.\n");
  write_message(standard_stream::error, line.view());
  end_program(exit_usage);
}

// N from 20 to 80, digits only.
// --wrap without N: the machine's own width, known once every option is read.
bool wrap_at_machine_width = false;

void take_wrap_width(const char* value) {
  wrap_at_machine_width = value == nullptr;
  if (value == nullptr) {
    conversion.wrap_width = wrap_width_default;
    return;
  }
  int width = 0;
  const size_t length = std::strlen(value);
  bool digits = length > 0 && length <= 3;
  for (size_t i = 0; digits && i < length; ++i) {
    digits = value[i] >= '0' && value[i] <= '9';
    width = width * 10 + (value[i] - '0');
  }
  if (!digits || width < wrap_width_least || width > wrap_width_most) {
    usage_error("--wrap takes a width from 20 to 80, not ", quote(value));
  }
  conversion.wrap_width = width;
}

// A dialect is the name of a row of the machine table.
void take_dialect(const char* value) {
  const std::string_view name = value;
  for (size_t i = 0; i < machines.size(); ++i) {
    if (machines[i].name == name) {
      conversion.dialect = static_cast<listing_dialect>(i);
      return;
    }
  }
  usage_error("unknown dialect ", quote(name, quoting::always),
              " (qbasic, gwbasic, bbc or spectrum)");
}

// What getopt_long refused, as the user wrote it: a long option is the whole word it
// took (getopt_long moved past it: `optind` went on, to a word that begins with "--"); a
// letter of a word of short options (basify has none) is that letter after a dash.
std::string_view refused_option(char** argv, int word_before) {
  if (optind > word_before && std::strncmp(argv[optind - 1], "--", 2) == 0) {
    return quote(argv[optind - 1]);
  }
  const std::array<char, 2> letter = {'-', static_cast<char>(optopt)};
  return quote({letter.data(), letter.size()});
}

void take_option(int code, char** argv, int word_before) {
  switch (code) {
    case option_help:
      answer_on_standard_output(help_text);
    case option_version:
      answer_on_standard_output(version_text);
    case option_lf:
      conversion.lf_ends_line = true;
      return;
    case option_utf8:
      conversion.utf8_text = true;
      return;
    case option_quotes:
      conversion.print_quotes = true;
      return;
    case option_wrap:
      take_wrap_width(optarg);
      return;
    case option_dialect:
      take_dialect(optarg);
      return;
    case option_parts:
      conversion.parts = true;
      return;
    case ':':
      usage_error("option needs a value: ", refused_option(argv, word_before));
    default:
      usage_error("wrong option: ", refused_option(argv, word_before));
  }
}

}  // namespace

command_line_names parse_command_line(int argc, char** argv) {
  opterr = 0;  // the messages are the program's own, on one line
  for (;;) {
    const int word_before = optind;
    const int code = getopt_long(argc, argv, ":", long_options.data(), nullptr);
    if (code == -1) {
      break;
    }
    take_option(code, argv, word_before);
  }
  if (wrap_at_machine_width) {
    conversion.wrap_width = target_machine().wrap_default;
  }
  const int names = argc - optind;
  if (names == 0) {
    return {};
  }
  if (names != 2) {
    usage_error(names == 1 ? "one name given: " : "too many names: ",
                "SOURCE and LISTING are wanted");
  }
  return {argv[optind], argv[optind + 1]};
}
