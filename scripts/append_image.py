#!/usr/bin/env python3
"""Makes one program of tarn and an image: OUT is PROGRAM, then IMAGE, then
a trailer of 32 bytes that tells tarn where the image lies (the layout is
host/appended_image.h's):

    +0   8 bytes  where the image begins in OUT, little-endian
    +8   8 bytes  the image's length in bytes, little-endian
    +16 16 bytes  the mark "TARN-APPENDED-1\\n"

Such a program runs the image and hands it all of its arguments.

    scripts/append_image.py PROGRAM IMAGE OUT
"""
import os
import struct
import sys

MARK = b"TARN-APPENDED-1\n"


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: append_image.py PROGRAM IMAGE OUT\n")
        return 2
    program_path, image_path, out_path = argv[1:]
    try:
        with open(program_path, "rb") as f:
            program = f.read()
        with open(image_path, "rb") as f:
            image = f.read()
    except OSError as e:
        sys.stderr.write("append_image.py: %s\n" % e)
        return 1
    if program.endswith(MARK):
        sys.stderr.write("append_image.py: %s already carries an image\n" % program_path)
        return 1
    if not image.startswith(b"MZ"):
        sys.stderr.write("append_image.py: %s is no image (no MZ signature)\n" % image_path)
        return 1
    trailer = struct.pack("<QQ", len(program), len(image)) + MARK
    # Written beside OUT first, so that a failure leaves no half a program.
    temporary = out_path + ".part"
    with open(temporary, "wb") as f:
        f.write(program + image + trailer)
    os.chmod(temporary, 0o755)
    os.replace(temporary, out_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
