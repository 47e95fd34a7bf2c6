#!/usr/bin/env python3
"""Writes full-size Tarn-5100 images, one per layout, for the HEX benchmark.

    make_full.py DIR   ->  DIR/full-1840.hex  DIR/full-classic.hex

Every one of the 0x2000 program words is programmed (a 0x4000-byte ROM), the
key table is RETLW words, the EEPROM holds all 256 bytes with the unit address
and the signature, and the user ID and configuration words are given: about
45 KB of Intel HEX with LF line ends, as gpasm writes them.
"""
import os
import sys


def record(address, rtype, data):
    body = bytes([len(data), address >> 8, address & 0xFF, rtype]) + bytes(data)
    return ":" + (body + bytes([-sum(body) & 0xFF])).hex().upper()


def data_records(address, data):
    return [record(address + at, 0, data[at:at + 16]) for at in range(0, len(data), 16)]


def words(values):
    return b"".join(v.to_bytes(2, "little") for v in values)


def rom():
    values = []
    for w in range(0x2000):
        if 0x200 <= w < 0x400:
            values.append(0x3400 | ((w * 7 + 3) & 0xFF))
        else:
            values.append((w * 0x135 + 0x2801) % 0x3FFF)
    return words(values)


def eeprom():
    values = [(i * 13 + 1) & 0xFF for i in range(256)]
    values[10:14] = [0x12, 0x34, 0x56, 0x78]
    values[30:32] = [0x22, 0x72]
    return words(values)


def image(is1840):
    lines = [":020000040000FA"] + data_records(0, rom())
    uid = words([1, 2, 3, 4])
    if is1840:
        lines.append(":020000040001F9")
        lines += data_records(0x0000, uid) + data_records(0x000E, words([0x0FA4, 0x1DFF]))
        lines += data_records(0xE000, eeprom())
    else:
        lines += data_records(0x4000, uid) + data_records(0x400E, words([0x3F18]))
        lines += data_records(0x4200, eeprom())
    lines.append(":00000001FF")
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, is1840 in (("full-1840.hex", True), ("full-classic.hex", False)):
        with open(os.path.join(out, name), "w", newline="") as f:
            f.write(image(is1840))


if __name__ == "__main__":
    main()
