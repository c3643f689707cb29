// The pages of a listing, cut once from the rows of its lines.
#include "converter/page_cutter.h"

#include "converter/line_tables.h"
#include "converter/machine_table.h"

void cut_pages() {
  const machine& row = target_machine();
  int rows_on_page = 0;
  int page_rows = row.first_page_rows;
  for (int i = 1; i <= line_count; ++i) {
    basic_statement& statement = basic_lines[i];
    statement.pause_before = false;
    if (i > 1 && basic_lines[i - 1].continues_line) {
      continue;
    }
    if (rows_on_page > 0 && rows_on_page + statement.rows > page_rows) {
      statement.pause_before = true;
      rows_on_page = 0;
      page_rows = row.page_rows;
    }
    rows_on_page += statement.rows;
  }
}
