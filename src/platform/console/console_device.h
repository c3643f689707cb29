// The device that shows the console and supplies its keys. The console calls only these;
// each system's device (the terminal on POSIX: platform/terminal/posix/) fills them in and
// attaches itself at its start-up.
#pragma once

struct console_device {
  void (*show)();           // paint what changed in `console`; ring its bells after it
  int (*wait_key)();        // the next decoded key (keys.h); key_none when a signal woke it
  void (*discard_input)();  // throw away keys typed ahead
};

// From now on every console operation shows through `device` (nullptr: none).
void console_attach(const console_device* device);
