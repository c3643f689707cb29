# What a machine's text screen shows after a stream of printed bytes: a model of its
# rows and columns, its line ends, its clear and its scroll, for the two ways a cursor
# can leave a full row.
#
#   immediate   after a row's last cell the cursor is at once at the start of the next
#               row (scrolling at the bottom): the BBC Micro's MOS, the ZX Spectrum
#   deferred    the cursor waits on the last cell and moves on only when the next
#               character comes; a CR there goes back to the start of the same row:
#               brandy's VDU drivers, as RISC OS does with its scroll protection on
#
# The machine tests read each page off the screen at each key wait, once the way the
# real machine shows it and once the way the emulator does, and hold both to the text.


class screen:
    def __init__(self, columns, rows, wrap):
        self.columns, self.rows, self.wrap = columns, rows, wrap
        self.clear()

    def clear(self):
        self.cells = [[' '] * self.columns for _ in range(self.rows)]
        self.row = self.column = 0
        self.pending = False
        self.scrolled = 0  # rows that went off the top since the last clear

    def down(self):
        self.row += 1
        if self.row == self.rows:
            self.cells = self.cells[1:] + [[' '] * self.columns]
            self.row = self.rows - 1
            self.scrolled += 1

    def put(self, char):
        if self.pending:
            self.pending = False
            self.column = 0
            self.down()
        self.cells[self.row][self.column] = char
        self.column += 1
        if self.column == self.columns:
            if self.wrap == 'immediate':
                self.column = 0
                self.down()
            else:
                self.column = self.columns - 1
                self.pending = True

    def feed(self, data):
        """Prints `data` (a str of one character per byte)."""
        for char in data:
            if char == '\r':
                self.pending = False
                self.column = 0
            elif char == '\n':
                if self.pending:
                    # A line feed after a deferred wrap moves down from the full row.
                    self.pending = False
                self.down()
            elif char == '\f':
                self.clear()
            elif ord(char) < 32 or ord(char) == 127:
                continue
            else:
                self.put(char)

    def lines(self):
        return [''.join(row).rstrip() for row in self.cells]


def rows_of(text, columns):
    """The rows a line of text takes: cut every `columns` characters, at least one."""
    if not text:
        return ['']
    return [text[i:i + columns].rstrip() for i in range(0, len(text), columns)]


def check_pages(stream, source_lines, prompts, columns, rows, wraps, lead, tail):
    """Holds the printed `stream` to `source_lines`, page by page, on each screen model.

    The stream is cut at each prompt; what lies between two prompts, less the pause
    block's `lead` (printed after a prompt's key, or by the set-up before the first page)
    and `tail` (printed before the prompt), is a page. Its rows, cut at `columns`, must be
    the text's next rows, and for each wrap rule in `wraps` the screen at the prompt must
    show all of them, in order, right above the tail and the prompt. Gives the faults
    (empty when everything holds) and each page's count of rows."""
    faults = []
    pieces = []
    rest = stream
    for prompt in prompts:
        at = rest.find(prompt)
        if at < 0:
            faults.append('prompt %d, %r, not printed' % (len(pieces) + 1, prompt))
            return faults, []
        pieces.append(rest[:at + len(prompt)])
        rest = rest[at + len(prompt):]
    if rest.strip('\r\n\f> '):
        faults.append('printed after the last prompt: %r' % rest[:80])
    wanted = []
    for line in source_lines:
        wanted += rows_of(line, columns)
    tail_rows = tail.count('\n')
    page_rows = []
    for wrap in wraps:
        model = screen(columns, rows, wrap)
        next_row = 0
        for number, piece in enumerate(pieces, 1):
            model.feed(piece)
            prompt = prompts[number - 1]
            text = piece[:-len(prompt)]
            # A later page may also be the first of the next part, after its set-up.
            starts = [lead[1], lead[0]] if number > 1 else [lead[0]]
            start = next((s for s in starts if text.startswith(s)), None)
            if start is None:
                faults.append('page %d begins %r, not %r' % (number, text[:20], starts[0]))
                start = ''
            if not text.endswith(tail):
                faults.append('page %d ends %r, not %r' % (number, text[-20:], tail))
            text = text[len(start):len(text) - len(tail)]
            if text.endswith('\r\n'):
                text = text[:-2]
            printed = []
            for line in text.split('\r\n'):
                printed += rows_of(line.replace('\f', ''), columns)
            if wrap == wraps[0]:
                page_rows.append(len(printed))
            if printed != wanted[next_row:next_row + len(printed)]:
                faults.append('page %d prints rows %d to %d as\n  %s\nnot\n  %s' % (
                    number, next_row + 1, next_row + len(printed), '\n  '.join(printed),
                    '\n  '.join(wanted[next_row:next_row + len(printed)])))
            next_row += len(printed)
            shown = model.lines()
            prompt_text = prompt.strip('\r\n')
            prompt_row = next((r for r in range(model.row, -1, -1)
                               if shown[r].startswith(prompt_text)), model.row)
            above = shown[:prompt_row]
            if tail_rows:
                above = above[:-tail_rows]
            if len(printed) > len(above) or above[len(above) - len(printed):] != printed:
                faults.append('%s screen at page %d shows\n  %s\nnot\n  %s' % (
                    wrap, number, '\n  '.join(shown), '\n  '.join(printed)))
            if not shown[prompt_row].startswith(prompt_text):
                faults.append('%s screen at page %d: the prompt is not shown' % (wrap, number))
        if next_row != len(wanted):
            faults.append('%d rows printed, not %d' % (next_row, len(wanted)))
    return faults, page_rows
