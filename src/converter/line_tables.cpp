// The converter's tables, program-wide for the whole run.
#include "converter/line_tables.h"

std::array<basic_statement, max_all_statements + 1> basic_lines;
int16_t line_count = 0;
