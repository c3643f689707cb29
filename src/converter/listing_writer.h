// Writes the BASIC listing for the target machine (machine_table.h): its header, the
// statements with a pause block wherever the page cutter put one, and its trailer; every
// line ended by CR LF. The writer only writes: what each line holds comes from the
// machine's row and from the statements as the reader built them.
//
// The plain listing (qbasic without a reading option): no line numbers, every byte
// of a statement as stored, the page prompt's string open at the line end. Otherwise
// every line numbered as the row says, each text byte written in the row's form (the
// bytes that would stop the loading as blanks), and with a reading option the page
// prompt's string closed too. Every line is at most the row's `longest_line` bytes
// before its CR LF.
#pragma once

#include <cstdint>

#include "platform/base/bounded_text.h"

// CR and LF end a program line while the interpreter loads it, 0x1A ends the file and
// NUL cuts the string it stands in.
constexpr bool stops_loading(uint8_t byte) {
  return byte == 0x0D || byte == 0x0A || byte == 0x1A || byte == 0x00;
}

// Any listing but the plain one is written in blocks of this many bytes.
constexpr int listing_block = 512;

void write_listing(const path_text& listing_name);
void write_listing(const name_text& listing_name);
