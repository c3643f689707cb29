// The yardstick of command_line_bench: a program that only writes the listing of the
// benchmark's text, the bytes made in memory and handed over in one write.
#include <fcntl.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  std::string listing = "VIEW PRINT 1 TO 25\r\nCLS\r\n";
  for (int i = 1; i <= 300; ++i) {
    if (i % 22 == 0) {
      listing += "PRINT\r\nPRINT \"press any key to continue...\r\nZ$ = INPUT$(1)\r\nPRINT\r\n";
    }
    listing += "PRINT \"" + std::string(93, static_cast<char>('a' + (i - 1) % 26)) + "\r\n";
  }
  listing += "PRINT\r\nPRINT \"press any key to end...\"\r\nZ$ = INPUT$(1)\r\nEND\r\n";
  const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 ||
      write(out, listing.data(), listing.size()) != static_cast<ssize_t>(listing.size())) {
    return 1;
  }
  return close(out) == 0 ? 0 : 1;
}
