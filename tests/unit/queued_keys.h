// A console device for the unit tests: keys from a queue, first in first out, and
// nothing painted, so that the console runs the same path as under the real device. An
// empty queue is a fault of the test, unless a break is pending: the wait then wakes as
// the break (Ctrl-C) wakes the real one, and the console takes the break ending.
#pragma once

// Attaches the device to the console, with an empty queue.
void attach_queued_keys();

void queue_key(int key);
