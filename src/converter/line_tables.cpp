// The converter's tables, program-wide for the whole run.
#include "converter/line_tables.h"

std::array<line_text, max_text_lines + 1> source_lines;
std::array<basic_statement, max_all_statements + 1> basic_lines;
int16_t line_count = 0;
int16_t source_line_count = 0;
