// The console model dumped as terminal_screen dumps a terminal, so that the painter's
// tests can compare what a real terminal emulator shows with the model, as text.
#pragma once

#include <string>

#include "platform/console/console.h"

// The model as a terminal of `columns` x `rows` shows it: its characters, and a colour
// code per cell (see colour_dump_char).
std::string model_text_dump(const console_model& model, int columns, int rows);
std::string model_colour_dump(const console_model& model, int columns, int rows);
