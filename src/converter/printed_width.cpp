// The characters a reader's PRINT statement prints.
#include "converter/printed_width.h"

#include <string_view>

#include "converter/listing_writer.h"
#include "converter/statement_builder.h"

namespace {

bool starts_with(const statement_text& statement, int at, std::string_view word) {
  if (at + static_cast<int>(word.size()) > statement.length) {
    return false;
  }
  for (size_t i = 0; i < word.size(); ++i) {
    if (statement.bytes[at + i] != static_cast<uint8_t>(word[i])) {
      return false;
    }
  }
  return true;
}

// One cell on the screen: a glyph, or a byte the numbered listing writes as a blank.
bool one_cell(uint8_t byte) {
  return byte >= 0x20 || stops_loading(byte);
}

}  // namespace

int printed_width(const statement_text& statement) {
  if (!starts_with(statement, 0, print_word)) {
    return width_unknown;
  }
  int width = 0;
  int at = static_cast<int>(print_word.size());
  while (at < statement.length) {
    const uint8_t byte = statement.bytes[at];
    if (byte == '"') {
      for (++at; at < statement.length && statement.bytes[at] != '"'; ++at) {
        if (!one_cell(statement.bytes[at])) {
          return width_unknown;
        }
        ++width;
      }
      ++at;  // the closing double quote, when there is one
    } else if (starts_with(statement, at, quote_item)) {
      ++width;
      at += static_cast<int>(quote_item.size());
    } else if (byte == ';') {
      ++at;
    } else {
      return width_unknown;
    }
  }
  return width;
}
