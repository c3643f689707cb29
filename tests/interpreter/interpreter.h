// A BASIC interpreter of the line-numbered family (PC-BASIC), run headless on a listing:
// no window, keys only from its --keys option, standard input an empty pipe, settings in
// a temporary home. It ends with status 0 even after a BASIC error, so the tests judge
// it by what it prints.
#pragma once

#include <string>

// Where the interpreter is, or an empty path when the build found none; the Python that
// runs it, for the screen script.
const std::string& interpreter_program();
const std::string& interpreter_python();

struct interpreter_run {
  std::string output;          // what the program printed, as bytes, then "Ok"
  std::string errors;          // what the interpreter said on standard error
  bool still_waiting = false;  // it was still running when it was stopped
};

// Runs `listing` to its end, typing `keys` (one character each) when the program reads
// keys, then the direct statements `after` (which run once the program has ended). Keys
// that the program leaves go to the direct statements, which then fail.
interpreter_run run_interpreter(const std::string& listing, const std::string& keys,
                                const std::string& after);

// Runs `listing` to its end with `keys`, in `folder` (where the programs that it runs
// next are found).
interpreter_run run_interpreter_in(const std::string& folder, const std::string& listing,
                                   const std::string& keys);

// Runs `listing` with `keys` until it has printed `expected`; a program that waits for a
// key that never comes prints nothing more. It is given `quiet_time` to show that it
// prints nothing more and still runs, then it is stopped. A run whose output goes past
// `expected`, or that ends, comes back as it is.
interpreter_run run_interpreter_to(const std::string& listing, const std::string& keys,
                                   const std::string& expected);

// Runs the screen script on `listing`: at each pause, it waits until the screen shows
// the next of `screens` (25 rows each, from `screens_file`), then presses a key. The
// result is the script's report; an empty `errors` and "screens: N shown" mean each
// screen came in turn.
interpreter_run run_screen_script(const std::string& listing, const std::string& screens_file);
