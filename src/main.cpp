// basify: start-up in order, then the converter, which never returns.
#include "converter/dialogue.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/terminal_device.h"

int main() {
  runtime_startup();
  terminal_device_startup();
  run_converter();
}
