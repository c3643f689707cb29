// basify: start-up in order, then the converter, which never returns.
#include "converter/dialogue.h"
#include "platform/console.h"
#include "platform/runtime.h"

int main() {
  runtime_startup();
  console_startup();
  run_converter();
}
