// The converter's tables, program-wide for the whole run.
#include "converter/line_tables.h"

#include <cstring>

std::array<basic_statement, max_all_statements + 1> basic_lines;
int16_t line_count = 0;
std::array<uint8_t, most_statement_bytes> statement_bytes;

namespace {

int32_t text_start(int i) {
  return i > 1 ? basic_lines[static_cast<size_t>(i) - 1].text_end : 0;
}

}  // namespace

// Each text is at most `statement_width` bytes, so the texts of all the statements the
// table holds fit.
void store_statement_text(int i, const statement_text& text) {
  const int32_t start = text_start(i);
  std::memcpy(statement_bytes.data() + start, text.bytes.data(), text.length);
  basic_lines[static_cast<size_t>(i)].text_end = start + text.length;
}

std::string_view statement_view(int i) {
  const int32_t start = text_start(i);
  return {reinterpret_cast<const char*>(statement_bytes.data()) + start,
          static_cast<size_t>(basic_lines[static_cast<size_t>(i)].text_end - start)};
}
