#!/usr/bin/python3
"""The PyMuPDF peer of the batch benchmark, in one process: every page of
each source gets the first page of the stamp document drawn on it, turned by
the given angle, in the middle of the page; each output goes into the folder.

  pymupdf-stamp.py STAMP.pdf OUTDIR ANGLE SOURCE.pdf...
"""

import os
import sys

import fitz


def main():
    stamp_path, folder, angle = sys.argv[1], sys.argv[2], float(sys.argv[3])
    stamp = fitz.open(stamp_path)
    size = stamp[0].rect
    for source in sys.argv[4:]:
        document = fitz.open(source)
        for page in document:
            x = (page.rect.width - size.width) / 2
            y = (page.rect.height - size.height) / 2
            page.show_pdf_page(fitz.Rect(x, y, x + size.width, y + size.height), stamp, 0, rotate=angle)
        document.save(os.path.join(folder, os.path.basename(source)))


if __name__ == "__main__":
    main()
