// The keywords of BBC BASIC (the BBC Micro's BASIC II) and their one-byte tokens.
#include "converter/bbc_basic_lines.h"

#include <array>

namespace {

struct bbc_keyword {
  std::string_view word;
  uint8_t token;
};

// Every keyword of the 6502 BASIC, as LIST shows it. The pseudo-variables PTR, PAGE,
// TIME, LOMEM and HIMEM have a second token (0x40 higher) for the start of a statement,
// where a program assigns them; basify's listings only read them, if at all.
constexpr auto keywords = std::to_array<bbc_keyword>({
    {"AND", 0x80},      {"DIV", 0x81},      {"EOR", 0x82},      {"MOD", 0x83},    {"OR", 0x84},
    {"ERROR", 0x85},    {"LINE", 0x86},     {"OFF", 0x87},      {"STEP", 0x88},   {"SPC", 0x89},
    {"TAB(", 0x8A},     {"ELSE", 0x8B},     {"THEN", 0x8C},     {"OPENIN", 0x8E}, {"PTR", 0x8F},
    {"PAGE", 0x90},     {"TIME", 0x91},     {"LOMEM", 0x92},    {"HIMEM", 0x93},  {"ABS", 0x94},
    {"ACS", 0x95},      {"ADVAL", 0x96},    {"ASC", 0x97},      {"ASN", 0x98},    {"ATN", 0x99},
    {"BGET", 0x9A},     {"COS", 0x9B},      {"COUNT", 0x9C},    {"DEG", 0x9D},    {"ERL", 0x9E},
    {"ERR", 0x9F},      {"EVAL", 0xA0},     {"EXP", 0xA1},      {"EXT", 0xA2},    {"FALSE", 0xA3},
    {"FN", 0xA4},       {"GET", 0xA5},      {"INKEY", 0xA6},    {"INSTR(", 0xA7}, {"INT", 0xA8},
    {"LEN", 0xA9},      {"LN", 0xAA},       {"LOG", 0xAB},      {"NOT", 0xAC},    {"OPENUP", 0xAD},
    {"OPENOUT", 0xAE},  {"PI", 0xAF},       {"POINT(", 0xB0},   {"POS", 0xB1},    {"RAD", 0xB2},
    {"RND", 0xB3},      {"SGN", 0xB4},      {"SIN", 0xB5},      {"SQR", 0xB6},    {"TAN", 0xB7},
    {"TO", 0xB8},       {"TRUE", 0xB9},     {"USR", 0xBA},      {"VAL", 0xBB},    {"VPOS", 0xBC},
    {"CHR$", 0xBD},     {"GET$", 0xBE},     {"INKEY$", 0xBF},   {"LEFT$(", 0xC0}, {"MID$(", 0xC1},
    {"RIGHT$(", 0xC2},  {"STR$", 0xC3},     {"STRING$(", 0xC4}, {"EOF", 0xC5},    {"AUTO", 0xC6},
    {"DELETE", 0xC7},   {"LOAD", 0xC8},     {"LIST", 0xC9},     {"NEW", 0xCA},    {"OLD", 0xCB},
    {"RENUMBER", 0xCC}, {"SAVE", 0xCD},     {"SOUND", 0xD4},    {"BPUT", 0xD5},   {"CALL", 0xD6},
    {"CHAIN", 0xD7},    {"CLEAR", 0xD8},    {"CLOSE", 0xD9},    {"CLG", 0xDA},    {"CLS", 0xDB},
    {"DATA", 0xDC},     {"DEF", 0xDD},      {"DIM", 0xDE},      {"DRAW", 0xDF},   {"END", 0xE0},
    {"ENDPROC", 0xE1},  {"ENVELOPE", 0xE2}, {"FOR", 0xE3},      {"GOSUB", 0xE4},  {"GOTO", 0xE5},
    {"GCOL", 0xE6},     {"IF", 0xE7},       {"INPUT", 0xE8},    {"LET", 0xE9},    {"LOCAL", 0xEA},
    {"MODE", 0xEB},     {"MOVE", 0xEC},     {"NEXT", 0xED},     {"ON", 0xEE},     {"VDU", 0xEF},
    {"PLOT", 0xF0},     {"PRINT", 0xF1},    {"PROC", 0xF2},     {"READ", 0xF3},   {"REM", 0xF4},
    {"REPEAT", 0xF5},   {"REPORT", 0xF6},   {"RESTORE", 0xF7},  {"RETURN", 0xF8}, {"RUN", 0xF9},
    {"STOP", 0xFA},     {"COLOUR", 0xFB},   {"TRACE", 0xFC},    {"UNTIL", 0xFD},  {"WIDTH", 0xFE},
    {"OSCLI", 0xFF},
});

constexpr uint8_t rem_token = 0xF4;
constexpr uint8_t data_token = 0xDC;

constexpr bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_word_char(char c) {
  return is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '%';
}

// The length of the variable name (or other word) that `text` begins with.
size_t word_length(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && is_word_char(text[n])) {
    ++n;
  }
  return n;
}

// The string that `text` begins with, its quotes included (to the end when unclosed).
size_t string_length(std::string_view text) {
  const size_t close = text.find('"', 1);
  return close == std::string_view::npos ? text.size() : close + 1;
}

bool put_byte(bbc_line& line, uint8_t byte) {
  return put(line, static_cast<char>(byte));
}

// The text of a line after its four leading bytes; false when it does not fit.
bool put_tokenized(bbc_line& line, std::string_view text) {
  while (!text.empty()) {
    size_t taken = 1;
    if (text[0] == '"') {
      taken = string_length(text);
      if (!put(line, std::string_view(text.data(), taken))) {
        return false;
      }
    } else if (is_letter(text[0])) {
      const bbc_keyword_match keyword = bbc_keyword_at(text);
      if (keyword.length == 0) {
        taken = word_length(text);
        if (!put(line, std::string_view(text.data(), taken))) {
          return false;
        }
      } else {
        taken = static_cast<size_t>(keyword.length);
        if (!put_byte(line, keyword.token)) {
          return false;
        }
        if (keyword.token == rem_token || keyword.token == data_token) {
          text.remove_prefix(taken);
          return put(line, text);
        }
      }
    } else if (!put(line, text[0])) {
      return false;
    }
    text.remove_prefix(taken);
  }
  return true;
}

}  // namespace

bbc_keyword_match bbc_keyword_at(std::string_view text) {
  bbc_keyword_match best;
  for (const bbc_keyword& keyword : keywords) {
    const auto length = static_cast<int>(keyword.word.size());
    if (length > best.length && text.starts_with(keyword.word)) {
      best = {keyword.token, length};
    }
  }
  return best;
}

bool tokenize_bbc_line(int number, std::string_view text, bbc_line& line) {
  clear_buffer(line);
  if (number < 0 || number > bbc_highest_line_number) {
    return false;
  }
  put_byte(line, 0x0D);
  put_byte(line, static_cast<uint8_t>(number >> 8));
  put_byte(line, static_cast<uint8_t>(number & 0xFF));
  put_byte(line, 0);  // the length, once the text is in
  if (!put_tokenized(line, text)) {
    clear_buffer(line);
    return false;
  }
  line.bytes[3] = static_cast<char>(line.length);
  return true;
}
