// The operating system's file services, each answering with an error number: 0 for
// success, otherwise the DOS-style number that the run-time error report shows. Each
// system folder implements them (posix/os_files.cpp over descriptors).
#pragma once

#include <cstdint>

#include "platform/base/bounded_text.h"

constexpr int os_standard_input = 0;
constexpr int os_standard_output = 1;

// Every file service brings the screen up to date first (before_file_wait), since any of
// them may keep the program waiting: on a pipe that stays silent or full, on a FIFO that
// nobody opens. A break during such a wait ends the program as the break does
// (end_at_break).
int os_open_read(const name_text& name, int& handle);
int os_create(const name_text& name, int& handle);
int os_read(int handle, uint8_t* into, int want, int& got);
int os_write(int handle, const uint8_t* bytes, int count, int& taken);
bool os_is_device(int handle);
int os_close(int handle);

// The names of the command line are the system's own (the bytes of argv on POSIX, the wide
// command line's characters in UTF-8 on Windows), not typed code page 437 characters:
// from this call on every name is handed to the system as such.
void use_system_names();

// Whether the name stands for a folder (a folder is no source text).
bool os_names_folder(const name_text& name);

// A listing that replaces its name only once it is complete. `os_create_replacement`
// creates a temporary file beside the file that the name stands for (the file a symbolic
// link points to), with the permissions of the file it will replace (a new one's as
// `os_create` gives them); a name that stands for a device or a FIFO is created and
// written in place, as `os_create` does. `os_commit_replacement`, after the close, renames
// the temporary over the name. Until then every ending removes the temporary
// (runtime_on_abandon), so that a failure leaves the old file as it was and nothing else.
int os_create_replacement(const name_text& name, int& handle);
int os_commit_replacement();

// Several replacements as one: `os_keep_replacement`, in place of the commit, keeps the
// closed temporary aside (up to `most_kept_replacements`); `os_commit_kept_replacements`
// renames every kept one over its name, in the order kept. Until then every ending
// removes them all. A rename that fails removes the temporaries not yet renamed.
constexpr int most_kept_replacements = 99;
int os_keep_replacement();
int os_commit_kept_replacements();
