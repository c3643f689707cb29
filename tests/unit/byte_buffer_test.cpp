// The bounded byte buffer: bytes up to its capacity, and a buffer that says it is full.
#include "platform/base/byte_buffer.h"

#include <gtest/gtest.h>

namespace {

TEST(byte_buffer, holds_what_fits_and_says_when_a_byte_did_not) {
  byte_buffer<6> buffer;
  EXPECT_TRUE(put(buffer, "CSI"));
  EXPECT_TRUE(put_number(buffer, 80));
  EXPECT_TRUE(put(buffer, 'H'));
  EXPECT_EQ(buffer.view(), "CSI80H");
  EXPECT_FALSE(buffer.overflowed);
  EXPECT_FALSE(put(buffer, 'x'));
  EXPECT_TRUE(buffer.overflowed);
  EXPECT_EQ(buffer.view(), "CSI80H");  // nothing past the capacity, nothing overwritten
  EXPECT_TRUE(put(buffer, ""));        // nothing to put is never a failure
  clear_buffer(buffer);
  EXPECT_FALSE(buffer.overflowed);
  EXPECT_EQ(buffer.view(), "");
}

TEST(byte_buffer, a_piece_that_does_not_fit_is_cut_and_reported) {
  byte_buffer<4> buffer;
  EXPECT_FALSE(put(buffer, "\x1b[?25h"));
  EXPECT_EQ(buffer.view(), "\x1b[?2");
  EXPECT_TRUE(buffer.overflowed);
  byte_buffer<2> digits;
  EXPECT_FALSE(put_number(digits, 123));
  EXPECT_EQ(digits.view(), "12");
}

}  // namespace
