// The Windows console device's view of the run time's hooks: an event that is set
// whenever Ctrl-C or Ctrl-Break sets the pending break, so that a wait for a key wakes
// up. It resets itself when a wait sees it.
#pragma once

// The event's handle (a HANDLE); nullptr before start-up.
void* break_wakeup_event();
