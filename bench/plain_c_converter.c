/* The yardstick of command_line_bench, in C with the C library only: a program that reads
 * the source in blocks of 128 KiB, as cat does, finds its line ends with memchr, and
 * writes the listing, made in memory, in one write. It knows only what the benchmark's
 * texts need (printable ASCII, lines ended by CR LF): the listing without options, every
 * statement cut to 100 characters, or with --wrap, every line (of up to 64 KiB) broken
 * into pieces of at most 78 characters at its last blank. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

enum {
  block_size = 128 << 10,
  line_room = 64 << 10,
  listing_room = 2 << 20,
  statement_cut = 100,
  wrap_width = 78,
  page_step = 22,
};

static char block[block_size];
static char line[line_room];
static size_t line_length;
static char listing[listing_room];
static size_t listing_length;
static int statements;
static int closed_prompt; /* with an option the page prompt's string is closed too */

static void put(const char* bytes, size_t count) {
  if (count > listing_room - listing_length) {
    count = listing_room - listing_length;
  }
  memcpy(listing + listing_length, bytes, count);
  listing_length += count;
}

static void put_text(const char* text) {
  put(text, strlen(text));
}

/* PRINT "piece" with its pause block before statements 22, 44, ...; cut or closed. */
static void put_statement(const char* piece, size_t count, int cut) {
  char statement[8 + statement_cut];
  size_t length = 0;
  ++statements;
  if (statements % page_step == 0) {
    put_text(closed_prompt
                 ? "PRINT\r\nPRINT \"press any key to continue...\"\r\nZ$ = INPUT$(1)\r\nPRINT\r\n"
                 : "PRINT\r\nPRINT \"press any key to continue...\r\nZ$ = INPUT$(1)\r\nPRINT\r\n");
  }
  if (cut && count > statement_cut) {
    count = statement_cut;
  }
  memcpy(statement, "PRINT \"", 7);
  length = 7;
  memcpy(statement + length, piece, count);
  length += count;
  statement[length++] = '"';
  if (cut && length > statement_cut) {
    length = statement_cut;
  }
  put(statement, length);
  put("\r\n", 2);
}

/* A line longer than the width breaks at its last blank within width + 1 characters (the
 * blank is dropped), or after width characters where it has none. */
static void put_wrapped(const char* piece, size_t count) {
  int pieces = 0;
  while (count > wrap_width) {
    size_t cut = wrap_width;
    size_t next = wrap_width;
    for (size_t i = wrap_width; i >= 1; --i) {
      if (piece[i] == ' ') {
        cut = i;
        next = i + 1;
        break;
      }
    }
    put_statement(piece, cut, 0);
    ++pieces;
    piece += next;
    count -= next;
  }
  if (count > 0 || pieces == 0) {
    put_statement(piece, count, 0);
  }
}

/* The line so far keeps what its statements can use. */
static void keep(const char* bytes, size_t count, size_t limit) {
  if (count > limit - line_length) {
    count = limit - line_length;
  }
  memcpy(line + line_length, bytes, count);
  line_length += count;
}

int main(int argc, char** argv) {
  const int wrap = argc == 4 && strcmp(argv[1], "--wrap") == 0;
  if (argc != 3 + wrap) {
    return 2;
  }
  const int in = open(argv[1 + wrap], O_RDONLY);
  if (in < 0) {
    return 1;
  }
  const size_t limit = wrap ? line_room : statement_cut;
  closed_prompt = wrap;
  int after_cr = 0; /* an LF right after a CR belongs to the line end */
  int open_line = 0;
  put_text("VIEW PRINT 1 TO 25\r\nCLS\r\n");
  for (;;) {
    const ssize_t got = read(in, block, sizeof block);
    if (got < 0) {
      return 1;
    }
    if (got == 0) {
      break;
    }
    size_t at = 0;
    if (after_cr && block[0] == '\n') {
      at = 1;
    }
    after_cr = 0;
    while (at < (size_t)got) {
      const char* cr = memchr(block + at, '\r', (size_t)got - at);
      const size_t end = cr != NULL ? (size_t)(cr - block) : (size_t)got;
      keep(block + at, end - at, limit);
      open_line = 1;
      if (cr == NULL) {
        break;
      }
      if (wrap) {
        put_wrapped(line, line_length);
      } else {
        put_statement(line, line_length, 1);
      }
      line_length = 0;
      open_line = 0;
      at = end + 1;
      if (at == (size_t)got) {
        after_cr = 1;
      } else if (block[at] == '\n') {
        ++at;
      }
    }
  }
  close(in);
  if (open_line) {
    if (wrap) {
      put_wrapped(line, line_length);
    } else {
      put_statement(line, line_length, 1);
    }
  }
  put_text("PRINT\r\nPRINT \"press any key to end...\"\r\nZ$ = INPUT$(1)\r\nEND\r\n");
  const int out = open(argv[2 + wrap], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || write(out, listing, listing_length) != (ssize_t)listing_length) {
    return 1;
  }
  return close(out) == 0 ? 0 : 1;
}
