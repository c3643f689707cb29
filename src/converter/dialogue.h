// The program's whole dialogue: the title screen, the two prompts, the existence test,
// "FILE NOT FOUND" and the question for another conversion.
#pragma once

#include "platform/base/bounded_text.h"

[[noreturn]] void run_converter();
void show_title_screen();
void ask_file_names(name_text& source_name, name_text& listing_name);
bool file_exists(name_text name);
