// Every number that a run-time error report or an exit status can show, defined once.
// A report's number is also the exit status it ends with.
#pragma once

// ---- Run-time error numbers: the report "Runtime error NNN at SSSS:OOOO." --------------

// The operating system's error codes, passed on from a failed open, create, read, write or
// close (and from the directory search, whose failure only means "not found").
constexpr int error_file_not_found = 2;       // the name's folder exists, the entry does not
constexpr int error_path_not_found = 3;       // a folder on the way is missing, or not a folder
constexpr int error_too_many_open_files = 4;  // no descriptor left (EMFILE, ENFILE)
constexpr int error_access_denied = 5;        // permission, a folder as a file, a busy program
constexpr int error_invalid_handle = 6;       // a descriptor that is not open (EBADF)
constexpr int error_no_more_files = 18;       // the search found no match (never in a report)

// The text file's own numbers.
constexpr int error_disk_full = 101;            // a disk file took fewer bytes than it was given
constexpr int error_file_not_open = 103;        // closing a file that is not open
constexpr int error_not_open_for_input = 104;   // reading a file not opened for reading
constexpr int error_not_open_for_output = 105;  // writing a file not created for writing

// Critical device errors: 150 plus the device's error code.
constexpr int error_write_protected = 150;  // a read-only file system (EROFS)
constexpr int error_not_ready = 152;        // no device or medium there (ENXIO, ENODEV, ENOMEDIUM)
constexpr int error_write_fault = 160;      // EIO on a write
constexpr int error_read_fault = 161;       // EIO on a read
constexpr int error_general_failure = 162;  // any other failure of the system

// The program's own faults.
constexpr int error_division_by_zero = 200;  // the processor's divide fault (SIGFPE)
// More than the tables hold (300 lines, 5000 PRINT statements), a listing too big for the
// machine's memory, or with --parts more than 99 parts.
constexpr int error_range_check = 201;

// ---- Exit statuses of the endings without a report ------------------------------------

constexpr int exit_declined = 0;         // any answer but Y to "Do you want to convert ..."
constexpr int exit_quit = 1;             // q or Q at "FILE NOT FOUND"
constexpr int exit_no_terminal = 1;      // no terminal to run on, or one that cannot be set up
constexpr int exit_fatal_signal = 128;   // plus the signal's number: SIGTERM, SIGHUP, SIGXCPU...
constexpr int exit_terminal_lost = 129;  // the terminal went away: as on SIGHUP (128 + 1)
constexpr int exit_break = 255;          // the break (Ctrl-C), after "^C"
