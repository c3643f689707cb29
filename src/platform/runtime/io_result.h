// The pending I/O result and its check: the first failed operation is kept until the
// check that follows it ends the program with the run-time error report, which names the
// check's place in the program.
#pragma once

#include <cstdint>

#include "platform/base/error_numbers.h"

// Where an I/O check stands in the program, shown in the run-time error report as
// SSSS:OOOO. Each check site has its own place; 0000:0000 is never used.
struct code_place {
  uint16_t segment;
  uint16_t offset;
};

// The place that a division by zero reports: the fault is the processor's, at no check.
constexpr code_place division_by_zero_place = {0x0340, 0x0013};

// Records a failed operation. The first failure stays until the I/O check ends the
// program; while it is pending, the text file's operations do nothing.
void set_io_result(int number);
int pending_io_result();

// Ends the program with the run-time error report when an I/O result is pending.
void io_check(code_place place);
