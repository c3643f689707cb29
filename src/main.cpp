// basify: start-up in order, then one conversion from the command line, or the terminal
// and the dialogue, which never return.
#include "converter/command_line_conversion.h"
#include "converter/command_line_options.h"
#include "converter/dialogue.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/endings.h"
#include "platform/terminal/terminal_device.h"

int main(int argc, char** argv) {
  take_command_line(argc, argv);
  const command_line_names names = parse_command_line(argc, argv);
  runtime_startup();
  if (names.source != nullptr) {
    command_line_terminal_startup();
    convert_from_command_line(names);
  }
  terminal_device_startup();
  run_converter();
}
