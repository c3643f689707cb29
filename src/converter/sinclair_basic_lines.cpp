// The keywords of the ZX Spectrum's BASIC and their tokens, the stored lines, the tape.
#include "converter/sinclair_basic_lines.h"

#include <array>

namespace {

// The tokens 0xA5 to 0xFF in order: RND is 0xA5.
constexpr auto keywords = std::to_array<std::string_view>({
    "RND",     "INKEY$", "PI",     "FN",       "POINT",     "SCREEN$", "ATTR",   "AT",
    "TAB",     "VAL$",   "CODE",   "VAL",      "LEN",       "SIN",     "COS",    "TAN",
    "ASN",     "ACS",    "ATN",    "LN",       "EXP",       "INT",     "SQR",    "SGN",
    "ABS",     "PEEK",   "IN",     "USR",      "STR$",      "CHR$",    "NOT",    "BIN",
    "OR",      "AND",    "<=",     ">=",       "<>",        "LINE",    "THEN",   "TO",
    "STEP",    "DEF FN", "CAT",    "FORMAT",   "MOVE",      "ERASE",   "OPEN #", "CLOSE #",
    "MERGE",   "VERIFY", "BEEP",   "CIRCLE",   "INK",       "PAPER",   "FLASH",  "BRIGHT",
    "INVERSE", "OVER",   "OUT",    "LPRINT",   "LLIST",     "STOP",    "READ",   "DATA",
    "RESTORE", "NEW",    "BORDER", "CONTINUE", "DIM",       "REM",     "FOR",    "GO TO",
    "GO SUB",  "INPUT",  "LOAD",   "LIST",     "LET",       "PAUSE",   "NEXT",   "POKE",
    "PRINT",   "PLOT",   "RUN",    "SAVE",     "RANDOMIZE", "IF",      "CLS",    "DRAW",
    "CLEAR",   "RETURN", "COPY",
});
constexpr uint8_t first_token = 0xA5;
static_assert(first_token + keywords.size() == 0x100, "one keyword for each token to 0xFF");

constexpr uint8_t number_mark = 0x0E;
constexpr uint8_t line_end = 0x0D;
constexpr uint8_t rem_token = 0xEA;

constexpr bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

struct keyword_match {
  uint8_t token = 0;
  size_t length = 0;
};

// The longest keyword `text` begins with; a keyword that ends in a letter must not be
// followed by one (it would be the start of a name).
keyword_match keyword_at(std::string_view text) {
  keyword_match best;
  for (size_t i = 0; i < keywords.size(); ++i) {
    const std::string_view word = keywords[i];
    if (word.size() <= best.length || !text.starts_with(word)) {
      continue;
    }
    if (is_letter(word.back()) && word.size() < text.size() && is_letter(text[word.size()])) {
      continue;
    }
    best = {static_cast<uint8_t>(first_token + i), word.size()};
  }
  return best;
}

bool put_byte(sinclair_line& line, uint8_t byte) {
  return put(line, static_cast<char>(byte));
}

// The digits of a whole number and its hidden form: 0x0E, then 0, 0, the number's low
// and high bytes, and 0 (the small-integer form of the Spectrum's five-byte numbers).
bool put_number(sinclair_line& line, std::string_view digits) {
  if (digits.size() > 5) {
    return false;
  }
  int32_t value = 0;
  for (const char digit : digits) {
    value = value * 10 + (digit - '0');
  }
  if (value > 0xFFFF || !put(line, digits)) {
    return false;
  }
  const std::array<uint8_t, 6> hidden = {
      number_mark, 0, 0, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8), 0};
  for (const uint8_t byte : hidden) {
    if (!put_byte(line, byte)) {
      return false;
    }
  }
  return true;
}

size_t run_of(std::string_view text, bool (*in_run)(char)) {
  size_t n = 0;
  while (n < text.size() && in_run(text[n])) {
    ++n;
  }
  return n;
}

bool is_name_char(char c) {
  return is_letter(c) || is_digit(c) || c == '$';
}

constexpr size_t refused = std::string_view::npos;

// What follows the first `count` characters of `text` (count <= its size).
std::string_view after(std::string_view text, size_t count) {
  return {text.data() + count, text.size() - count};
}

// Each piece of a line's text: it puts what `text` begins with into `line` and gives
// how many characters of `text` it took, or `refused` when the line cannot hold it.
size_t put_string(sinclair_line& line, std::string_view text) {
  const size_t close = text.find('"', 1);
  const size_t taken = close == std::string_view::npos ? text.size() : close + 1;
  return put(line, std::string_view(text.data(), taken)) ? taken : refused;
}

// A keyword's token, and the blanks after it, which the Spectrum does not keep; after
// REM the rest of the line as it is.
size_t put_keyword(sinclair_line& line, std::string_view text, const keyword_match& keyword) {
  if (!put_byte(line, keyword.token)) {
    return refused;
  }
  if (keyword.token == rem_token) {
    return put(line, after(text, keyword.length)) ? text.size() : refused;
  }
  return keyword.length + run_of(after(text, keyword.length), [](char c) { return c == ' '; });
}

size_t put_other(sinclair_line& line, std::string_view text) {
  if (is_letter(text[0])) {
    const size_t taken = run_of(text, is_name_char);
    return put(line, std::string_view(text.data(), taken)) ? taken : refused;
  }
  if (is_digit(text[0])) {
    const size_t taken = run_of(text, is_digit);
    const bool whole = taken == text.size() || (text[taken] != '.' && text[taken] != 'E');
    return whole && put_number(line, std::string_view(text.data(), taken)) ? taken : refused;
  }
  return put(line, text[0]) ? 1 : refused;
}

bool put_tokenized(sinclair_line& line, std::string_view text) {
  while (!text.empty()) {
    const keyword_match keyword = text[0] == '"' ? keyword_match{} : keyword_at(text);
    const size_t taken = text[0] == '"'       ? put_string(line, text)
                         : keyword.length > 0 ? put_keyword(line, text, keyword)
                                              : put_other(line, text);
    if (taken == refused) {
      return false;
    }
    text.remove_prefix(taken);
  }
  return true;
}

void put_word(tape_header_block& block, uint16_t word) {
  put(block, static_cast<char>(word & 0xFF));
  put(block, static_cast<char>(word >> 8));
}

}  // namespace

bool tokenize_sinclair_line(int number, std::string_view text, sinclair_line& line) {
  clear_buffer(line);
  if (number < 0 || number > sinclair_highest_line_number) {
    return false;
  }
  put_byte(line, static_cast<uint8_t>(number >> 8));
  put_byte(line, static_cast<uint8_t>(number & 0xFF));
  put_byte(line, 0);  // the length, once the text is in
  put_byte(line, 0);
  if (!put_tokenized(line, text) || !put_byte(line, line_end) ||
      line.length - 4 > sinclair_longest_text + 1) {
    clear_buffer(line);
    return false;
  }
  const size_t length = line.length - 4;
  line.bytes[2] = static_cast<char>(length & 0xFF);
  line.bytes[3] = static_cast<char>(length >> 8);
  return true;
}

uint8_t tape_check_byte(uint8_t flag, std::string_view bytes) {
  uint8_t check = flag;
  for (const char byte : bytes) {
    check = static_cast<uint8_t>(check ^ static_cast<uint8_t>(byte));
  }
  return check;
}

tape_header_block tape_program_header(std::string_view name, uint16_t length, uint16_t autostart) {
  tape_header_block block;
  put_word(block, 1 + tape_header_length + 1);
  put(block, '\0');  // the flag of a header
  put(block, '\0');  // a program
  for (int i = 0; i < tape_name_length; ++i) {
    put(block, static_cast<size_t>(i) < name.size() ? name[static_cast<size_t>(i)] : ' ');
  }
  put_word(block, length);
  put_word(block, autostart);
  put_word(block, length);  // where the variables would start: it has none
  put(block, static_cast<char>(
                 tape_check_byte(0, std::string_view(block.bytes.data() + 3, tape_header_length))));
  return block;
}
