// The run time, whole: the pending I/O result and its check (io_result.h), the program's
// endings (endings.h), the signals taken in the program's own time (pending_signals.h)
// and the command line's messages (messages.h). Code below the converter includes the one
// it uses.
#pragma once

#include "platform/runtime/endings.h"
#include "platform/runtime/io_result.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/pending_signals.h"
