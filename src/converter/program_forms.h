// How a machine keeps a BASIC program in a file: the form its own LOAD reads. The writer
// hands each numbered line to the form of the target machine's row, between a start
// and a finish; a form writes through the text file, and the writer checks each write.
//
//   text_program   each line as text, its number and a blank before it (none when the
//                  lines are not numbered), CR LF after it: what the PC BASICs load
//   bbc_program    BBC BASIC's stored lines (bbc_basic_lines.h) and the end of the
//                  program: the file a BBC Micro CHAINs
//   spectrum_tape  a tape file (.tap) of one program, Sinclair BASIC's stored lines
//                  (sinclair_basic_lines.h) saved to run from its first line: what a
//                  ZX Spectrum's LOAD "" reads; the tape names it as the listing's file
//                  is named, without its folder and extension, in 10 characters
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct program_form {
  // `listing` is the listing's file name as given.
  void (*start)(std::string_view listing);
  // Line `number` (0: not numbered) of text `bytes`; false when the form cannot hold it.
  bool (*line)(int32_t number, const uint8_t* bytes, size_t count);
  void (*finish)();
};

extern const program_form text_program;
extern const program_form bbc_program;
extern const program_form spectrum_tape;

// The largest program the tape form holds: a 48K Spectrum's memory above the system's.
constexpr size_t spectrum_program_most = 41728;
