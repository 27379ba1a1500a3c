#!/usr/bin/python3
"""The PyMuPDF peer of the batch benchmark, in one process: every page of
each source gets the first page of the stamp document drawn on it, turned by
the given angle, in the middle of the page; each output goes into the folder.

  pymupdf-stamp.py [--sync] STAMP.pdf OUTDIR ANGLE SOURCE.pdf...

With --sync each output is written to a temporary name, synced to the disk
with fdatasync and renamed into place, as durable as brindle's copies.
"""

import os
import sys

import fitz


def main():
    arguments = sys.argv[1:]
    sync = arguments[:1] == ["--sync"]
    if sync:
        arguments = arguments[1:]
    stamp_path, folder, angle = arguments[0], arguments[1], float(arguments[2])
    stamp = fitz.open(stamp_path)
    size = stamp[0].rect
    for source in arguments[3:]:
        document = fitz.open(source)
        for page in document:
            x = (page.rect.width - size.width) / 2
            y = (page.rect.height - size.height) / 2
            page.show_pdf_page(fitz.Rect(x, y, x + size.width, y + size.height), stamp, 0, rotate=angle)
        target = os.path.join(folder, os.path.basename(source))
        if not sync:
            document.save(target)
            continue
        partial = target + ".part"
        document.save(partial)
        descriptor = os.open(partial, os.O_RDONLY)
        try:
            os.fdatasync(descriptor)
        finally:
            os.close(descriptor)
        os.rename(partial, target)


if __name__ == "__main__":
    main()
