#!/usr/bin/env python3
"""Writes the PDFs the stamping benchmark runs on.

  make-bench-pdf.py source OUT [--pages N]   a heavy document: per page two
      columns of base-14 text, some vector rules and its own Flate RGB image
  make-bench-pdf.py stamp OUT                a one-page text stamp with a
      shadow, on a page just large enough for it
  make-bench-pdf.py light OUT [--pages N] [--rotate DEG]
      a long document of light pages (a heading and a few lines of base-14
      text each, one shared font), every page carrying /Rotate DEG
  make-bench-pdf.py bomb OUT [--inflated BYTES] [--closed]
      one page whose Flate content (about a thousandth of BYTES stored)
      inflates to BYTES and ends inside a string: damaged content; with
      --closed the string is closed and drawn, and the content is sound

Only the standard library, so the benchmark runs on a bare machine.
"""

import argparse
import random
import zlib

WORDS = (
    "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
    "incididunt ut labore et dolore magna aliqua enim ad minim veniam quis nostrud "
    "exercitation ullamco laboris nisi aliquip ex ea commodo consequat duis aute irure "
    "in reprehenderit voluptate velit esse cillum fugiat nulla pariatur excepteur sint "
    "occaecat cupidatat non proident sunt culpa qui officia deserunt mollit anim id est"
).split()


class PdfFile:
    """Numbered objects written in order, with a classic cross-reference table."""

    def __init__(self):
        self.objects = []

    def reserve(self):
        self.objects.append(None)
        return len(self.objects)

    def set(self, number, body):
        self.objects[number - 1] = body

    def add(self, body):
        number = self.reserve()
        self.set(number, body)
        return number

    def stream(self, dictionary, data, compress=True):
        if compress:
            data = zlib.compress(data, 6)
            dictionary += b" /Filter /FlateDecode"
        return self.add(b"<< %s /Length %d >>\nstream\n%s\nendstream" % (dictionary, len(data), data))

    def write(self, path, root):
        out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(self.objects, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1)
        for offset in offsets:
            out += b"%010d 00000 n \n" % offset
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
            len(self.objects) + 1, root, xref)
        with open(path, "wb") as f:
            f.write(out)


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)").encode("latin-1")


def page_text(rng, page_number):
    ops = [b"0.2 0.2 0.5 rg 36 742 540 24 re f",
           b"BT /F2 16 Tf 1 1 1 rg 44 749 Td (%s) Tj ET" % escape("Report page %d" % page_number),
           b"0 0 0 RG 0.5 w 36 730 m 576 730 l S 306 300 m 306 720 l S"]
    for column, x in enumerate((36, 318)):
        ops.append(b"BT /F1 9 Tf 0 0 0 rg 11 TL %d 716 Td" % x)
        for _ in range(38):
            line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(5, 7)))
            ops.append(b"(%s) '" % escape(line.capitalize()))
        ops.append(b"ET")
    ops.append(b"q 240 0 0 160 186 110 cm /Im1 Do Q")
    ops.append(b"BT /F2 8 Tf 186 98 Td (%s) Tj ET" % escape("Figure %d" % page_number))
    return b"\n".join(ops)


def image_pixels(page_number, width, height):
    # A smooth ramp shifted per page and row, with a little noise, so every
    # image is its own and compresses like a real picture, not like a blank.
    rng = random.Random(page_number)
    ramp = bytes((i * 7 + page_number) % 256 for i in range(width * 3 + height * 3))
    noise = bytes(rng.randrange(24) for _ in range(width * 3))
    rows = []
    for y in range(height):
        row = ramp[y * 3:y * 3 + width * 3]
        rows.append(bytes((a + b) % 256 for a, b in zip(row, noise)) if y % 4 == 0 else row)
    return b"".join(rows)


def write_source(path, pages):
    pdf = PdfFile()
    catalog = pdf.reserve()
    tree = pdf.reserve()
    sans = pdf.add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    serif = pdf.add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold /Encoding /WinAnsiEncoding >>")
    rng = random.Random(1)
    kids = []
    for n in range(1, pages + 1):
        image = pdf.stream(b"/Type /XObject /Subtype /Image /Width 240 /Height 160 "
                           b"/ColorSpace /DeviceRGB /BitsPerComponent 8",
                           image_pixels(n, 240, 160))
        content = pdf.stream(b"", page_text(rng, n))
        kids.append(pdf.add(
            b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
            b"/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> /XObject << /Im1 %d 0 R >> >> >>"
            % (tree, content, sans, serif, image)))
    pdf.set(tree, b"<< /Type /Pages /Count %d /Kids [%s] >>"
            % (pages, b" ".join(b"%d 0 R" % k for k in kids)))
    pdf.set(catalog, b"<< /Type /Catalog /Pages %d 0 R >>" % tree)
    pdf.write(path, catalog)


def write_light(path, pages, rotate):
    # Little per page, so that what stamping adds to each page shows in the
    # output's size instead of disappearing beside the source's images.
    pdf = PdfFile()
    catalog = pdf.reserve()
    tree = pdf.reserve()
    font = pdf.add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    resources = pdf.add(b"<< /Font << /F1 %d 0 R >> >>" % font)
    rotation = b" /Rotate %d" % rotate if rotate else b""
    rng = random.Random(2)
    kids = []
    for n in range(1, pages + 1):
        ops = [b"BT /F1 14 Tf 72 720 Td (%s) Tj ET" % escape("Page %d" % n),
               b"BT /F1 10 Tf 12 TL 72 690 Td"]
        for _ in range(4):
            ops.append(b"(%s) '" % escape(" ".join(rng.choice(WORDS) for _ in range(8)).capitalize()))
        ops.append(b"ET")
        content = pdf.stream(b"", b"\n".join(ops))
        kids.append(pdf.add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792]%s /Contents %d 0 R "
                            b"/Resources %d 0 R >>" % (tree, rotation, content, resources)))
    pdf.set(tree, b"<< /Type /Pages /Count %d /Kids [%s] >>"
            % (pages, b" ".join(b"%d 0 R" % k for k in kids)))
    pdf.set(catalog, b"<< /Type /Catalog /Pages %d 0 R >>" % tree)
    pdf.write(path, catalog)


def write_stamp(path):
    # Like the text stamp brindle-cli makes of the benchmark record: its text
    # at 30 points (285 wide in Helvetica), red at alpha 0.8 over a grey
    # shadow 3 right and 1 up, on a page of text width + shadow + 20.
    pdf = PdfFile()
    catalog = pdf.reserve()
    tree = pdf.reserve()
    font = pdf.add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    alpha = pdf.add(b"<< /Type /ExtGState /ca 0.8 /CA 0.8 >>")
    text = b"BT /F1 30 Tf %s Td (www.brindle.example) Tj ET"
    content = pdf.stream(b"", b"q /GS1 gs 0.5 g " + text % b"13 8" + b" 1 0 0 rg " + text % b"10 7" + b" Q")
    page = pdf.add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 308 36] /Contents %d 0 R "
                   b"/Resources << /Font << /F1 %d 0 R >> /ExtGState << /GS1 %d 0 R >> >> >>"
                   % (tree, content, font, alpha))
    pdf.set(tree, b"<< /Type /Pages /Count 1 /Kids [%d 0 R] >>" % page)
    pdf.set(catalog, b"<< /Type /Catalog /Pages %d 0 R >>" % tree)
    pdf.write(path, catalog)


def write_bomb(path, inflated, closed):
    # Compressed a part at a time, so the inflated content is never held.
    start = b"BT /F1 12 Tf 72 720 Td ("
    end = b") Tj ET" if closed else b""
    flate = zlib.compressobj(9)
    data = [flate.compress(start)]
    part = b"a" * (1 << 20)
    left = max(0, inflated - len(start) - len(end))
    while left > 0:
        data.append(flate.compress(part[:min(left, len(part))]))
        left -= len(part)
    data.append(flate.compress(end))
    data.append(flate.flush())
    data = b"".join(data)
    pdf = PdfFile()
    catalog = pdf.reserve()
    tree = pdf.reserve()
    font = pdf.add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    content = pdf.add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n%s\nendstream" % (len(data), data))
    page = pdf.add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                   b"/Resources << /Font << /F1 %d 0 R >> >> >>" % (tree, content, font))
    pdf.set(tree, b"<< /Type /Pages /Count 1 /Kids [%d 0 R] >>" % page)
    pdf.set(catalog, b"<< /Type /Catalog /Pages %d 0 R >>" % tree)
    pdf.write(path, catalog)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    kinds = parser.add_subparsers(dest="kind", required=True)
    source = kinds.add_parser("source")
    source.add_argument("out")
    source.add_argument("--pages", type=int, default=700)
    stamp = kinds.add_parser("stamp")
    stamp.add_argument("out")
    light = kinds.add_parser("light")
    light.add_argument("out")
    light.add_argument("--pages", type=int, default=20000)
    light.add_argument("--rotate", type=int, default=0, choices=(0, 90, 180, 270))
    bomb = kinds.add_parser("bomb")
    bomb.add_argument("out")
    bomb.add_argument("--inflated", type=int, default=1 << 30)
    bomb.add_argument("--closed", action="store_true")
    args = parser.parse_args()
    if args.kind in ("source", "light") and args.pages < 1:
        parser.error("--pages must be at least 1")
    if args.kind == "source":
        write_source(args.out, args.pages)
    elif args.kind == "light":
        write_light(args.out, args.pages, args.rotate)
    elif args.kind == "bomb":
        write_bomb(args.out, args.inflated, args.closed)
    else:
        write_stamp(args.out)


if __name__ == "__main__":
    main()
