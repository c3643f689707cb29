// Turns a numbered BBC BASIC listing in text ("10 PRINT ...", one line each, LF ended)
// into the program file a BBC Micro CHAINs, through basify's own tokenizer: the machine
// tests run it on the listings they write themselves.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/bbc_basic_lines.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bbc_tokenize TEXT PROGRAM\n");
    return 2;
  }
  FILE* in = std::fopen(argv[1], "rb");
  FILE* out = std::fopen(argv[2], "wb");
  if (in == nullptr || out == nullptr) {
    std::perror("bbc_tokenize");
    return 1;
  }
  std::string line;
  for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    const size_t blank = line.find(' ');
    const int number = std::atoi(line.substr(0, blank).c_str());
    bbc_line stored;
    if (!tokenize_bbc_line(number, std::string_view(line).substr(blank + 1), stored)) {
      std::fprintf(stderr, "bbc_tokenize: line %d does not fit\n", number);
      return 1;
    }
    std::fwrite(stored.bytes.data(), 1, stored.length, out);
    line.clear();
  }
  std::fwrite(bbc_program_end.data(), 1, bbc_program_end.size(), out);
  return std::fclose(out) == 0 && std::fclose(in) == 0 ? 0 : 1;
}
