"""The texts the machine tests convert and run, and what each machine shows of them.

Each case is a source text (bytes), the options it is converted with, and the lines the
machine's screen must show for it (the text's characters as that machine shows them)."""

import collections
import os

machine = collections.namedtuple('machine', 'columns page_rows lead tail shown_byte eight_bit')
case_text = collections.namedtuple('case_text', 'source options shown')

# What MODE 7 shows for the bytes of a code page 437 text: what the listing prints
# (teletext_characters.h), read back as the characters a BBC user sees. The spooled
# stream holds the printed codes, so the cases name the printed codes.
BBC_PRINTED = {
    0x9C: '`', 0xAB: '\\', 0xAC: '{', 0xF6: '~', 0x82: 'e', 0x81: 'u', 0x84: 'a',
    ord('['): '(', ord(']'): ')', ord('{'): '(', ord('}'): ')', ord('\\'): '/',
    ord('~'): '-', ord('`'): "'",
}

bbc = machine(
    columns=40, page_rows=22,
    # The first page follows MODE 7 and CLS (which brandy spools as 16 and 12); a
    # later one the blank line of the pause block after the key; every page
    # ends with that blank line before its prompt.
    lead=('\x10\f', ' \r\n'), tail=' \r\n',
    shown_byte=lambda b: BBC_PRINTED.get(b, chr(b)),
    eight_bit=bytes([0x9C, ord(' '), 0xAB, 0xAC, 0xF6, ord(' '), 0x82, 0x81, 0x84, ord(' ')]) +
    b'[a] {b} \\c ~d `e` #_^|')

# What the Spectrum shows for them: its codes, as the screen reader gives them (0x60 is
# the £ cell, 0x80 to 0x8F the block graphics).
SPECTRUM_PRINTED = {
    0x9C: '`', 0x82: 'e', 0x81: 'u', 0x84: 'a', 0xDB: '\x8f', 0xDF: '\x83', 0xDC: '\x8c',
    0xDD: '\x8a', 0xDE: '\x85', ord('`'): "'",
}

spectrum = machine(
    columns=32, page_rows=19, lead=None, tail=None,
    shown_byte=lambda b: SPECTRUM_PRINTED.get(b, chr(b)),
    eight_bit=bytes([0x9C, ord(' '), 0x82, 0x81, 0x84, ord(' '), 0xDB, 0xDF, 0xDC, 0xDD, 0xDE,
                     ord(' ')]) + b'[a] {b} \\c ~d `e` #_^|')


def lines_of(count, width=None):
    """`count` numbered lines; of `width` characters when given."""
    out = []
    for i in range(1, count + 1):
        line = 'line %d of %d' % (i, count)
        if width:
            line = (line + ' ' + 'abcdefghij' * (width // 10 + 1))[:width]
            assert len(line) == width
        out.append(line)
    return out


def written_files(standard_error):
    """The files a conversion wrote, in order, from its lines "basify: wrote NAME, ..."."""
    files = []
    for line in standard_error.decode('latin-1').splitlines():
        if line.startswith('basify: wrote '):
            files.append(line[len('basify: wrote '):].split(', part ')[0])
    return files


def most_in_memory(basify, dialect, width):
    """The most lines of `width` characters that basify writes as one program for
    `dialect` (it refuses one more: too big for the machine's memory, or 300 lines)."""
    import subprocess
    import tempfile
    low, high = 1, 300
    with tempfile.TemporaryDirectory() as folder:
        source, listing = os.path.join(folder, 'source.txt'), os.path.join(folder, 'LISTING')
        while low < high:
            middle = (low + high + 1) // 2
            with open(source, 'wb') as out:
                out.write(text_case(lines_of(middle, width))[0])
            status = subprocess.run([basify, '--dialect=' + dialect, source, listing],
                                    capture_output=True).returncode
            if status == 0:
                low = middle
            else:
                high = middle - 1
    return low


def text_case(lines, options=()):
    return ('\r\n'.join(lines) + '\r\n').encode('latin-1'), list(options), lines


def case(name, row, basify=None, dialect=None):
    page = row.page_rows
    columns = row.columns
    if name == 'one_line':
        source, options, lines = text_case(['hello, world'])
    elif name == 'one_page':
        source, options, lines = text_case(lines_of(page))
    elif name == 'one_page_and_a_line':
        source, options, lines = text_case(lines_of(page + 1))
    elif name == 'several_pages':
        source, options, lines = text_case(lines_of(3 * page + 5))
    elif name == 'most_lines':
        # The most lines one program holds (300), of 60 characters: within the memory
        # of both machines (about 21,000 of the BBC's 25,086 bytes).
        source, options, lines = text_case(lines_of(300, 60))
    elif name == 'most_in_memory':
        # The most lines of 98 characters one program holds: the BBC's memory ends it
        # before 300 lines, the Spectrum's 300 lines before its memory.
        source, options, lines = text_case(lines_of(most_in_memory(basify, dialect, 98), 98))
    elif name == 'text_in_parts':
        # More lines than one program holds: --parts writes two programs, the first
        # handing over to the second.
        source, options, lines = text_case(lines_of(320), ['--parts'])
    elif name == 'wrapped_lines':
        # Lines that fill their last row exactly, one over and one under; an empty line
        # after a full row (which a deferred wrap would swallow); a line longer than one
        # statement holds; and --wrap at the machine's columns.
        lines = ['a' * columns, '', 'b' * (columns + 1), 'c' * (columns - 1), 'd' * (2 * columns),
                 '', 'e' * 100, 'short'] + lines_of(page, columns)
        source, options, lines = text_case(lines)
    elif name == 'long_lines_wrapped':
        words = ' '.join('word%d' % i for i in range(400))
        source = (words + '\r\n').encode()
        options = ['--wrap']
        lines = []
        rest = words
        while rest:
            cut = rest.rfind(' ', 0, columns + 1) if len(rest) > columns else len(rest)
            lines.append(rest[:cut])
            rest = rest[cut + 1:]
    elif name == 'quotes':
        source, options, lines = text_case(['say "hi"', '"', '""', 'a "quoted" word and "more"'])
    elif name == 'eight_bit':
        raw = row.eight_bit
        source = raw + b'\r\n'
        options = []
        lines = [''.join(row.shown_byte(b) for b in raw)]
    else:
        raise SystemExit('no case ' + name)
    return case_text(source, options, lines)
