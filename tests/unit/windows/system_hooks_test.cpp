// The run time's hooks on Windows: taken at start-up, put back at every ending; the
// break wakes a wait; a division by zero is run-time error 200.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <thread>

#include "platform/files/os_files.h"
#include "platform/files/windows/windows_files.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/system_hooks.h"
#include "platform/runtime/windows/break_wakeup.h"

namespace {

TEST(windows_hooks, critical_errors_fail_at_once_while_taken) {
  SetErrorMode(0);
  take_system_hooks();
  EXPECT_EQ(GetErrorMode() & SEM_FAILCRITICALERRORS, static_cast<UINT>(SEM_FAILCRITICALERRORS));
  restore_system_hooks(false);
  EXPECT_EQ(GetErrorMode() & SEM_FAILCRITICALERRORS, 0U) << "the mode before is put back";
}

TEST(windows_hooks, the_break_sets_the_flag_and_wakes_a_wait) {
  take_system_hooks();
  const HANDLE wakeup = break_wakeup_event();
  ASSERT_NE(wakeup, nullptr);
  EXPECT_FALSE(break_pending());
  raise_pending_break();
  EXPECT_TRUE(break_pending());
  EXPECT_EQ(WaitForSingleObject(wakeup, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(wakeup, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "a wait that saw the event has reset it";
  EXPECT_TRUE(take_pending_break());
  EXPECT_FALSE(take_pending_break());
  restore_system_hooks(false);
}

// A write that waits on a full pipe, and a break from another thread, as the console's
// control handler raises it: the write is cancelled and the program takes the break
// ending. A watchdog ends a write that was never cancelled with status 3.
[[noreturn]] void write_until_the_break() {
  take_system_hooks();
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  CreatePipe(&reader, &writer, nullptr, 4096);
  std::thread([] {
    Sleep(300);
    raise_pending_break();
  }).detach();
  std::thread([] {
    Sleep(5000);
    ExitProcess(3);
  }).detach();
  static const std::array<uint8_t, 128> block{};
  for (;;) {
    int taken = 0;
    os_write(handle_number(writer), block.data(), static_cast<int>(block.size()), taken);
  }
}

TEST(windows_hooks_DeathTest, a_break_cancels_a_write_that_waits_on_a_full_pipe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(write_until_the_break(), testing::ExitedWithCode(exit_break), "");
}

volatile int divisor = 0;

[[noreturn]] void divide_by_zero() {
  runtime_startup();
  volatile int quotient = 7 / divisor;
  static_cast<void>(quotient);
  std::abort();
}

TEST(windows_hooks_DeathTest, a_division_by_zero_is_runtime_error_200) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(divide_by_zero(), testing::ExitedWithCode(200), "");
}

}  // namespace
