// Standard input, output and error as basify found them at start-up. A stream that was
// closed is given /dev/null before anything else opens a file, so that no descriptor of
// basify's own (the terminal, the wake-up pipe, a source, a listing) lands on 0, 1 or 2
// and is then taken for the stream; the file services still treat it as closed.
#pragma once

// Takes descriptors 0-2 that are closed: first of all at start-up (take_system_hooks).
void take_closed_standard_streams();

// Whether `fd` is one of 0-2 and was closed at start-up.
bool standard_stream_was_closed(int fd);
