#!/usr/bin/env python3
"""Writes the KXW example and the KXW test fixtures (docs/kxw-format.md).

Run from the repository root after a change to the layout:
    python3 vpg/tools/make-kxw.py
"""
import struct

MAGIC = b"KXW\x1a"
INTERVAL, FREQUENCY = 0, 1


def kxw(signals, vectors, channels=32, timing=(FREQUENCY, 25_000_000 * 10**6),
        version=2, count=None):
    """signals: [(name, [channels, most significant first])]; vectors: ints."""
    width = (channels + 7) // 8
    header = MAGIC + struct.pack("<HHQBBHIQ", version, channels,
                                 len(vectors) if count is None else count,
                                 timing[0], 0, len(signals), 0, timing[1])
    table = b""
    for name, chans in signals:
        table += struct.pack("<B", len(name)) + name.encode()
        table += struct.pack("<H", len(chans)) + b"".join(struct.pack("<H", c) for c in chans)
    return header + table + b"".join(v.to_bytes(width, "little") for v in vectors)


COUNTER_SIGNALS = [("CLK", [0]), ("EN", [1]), ("COUNT", [7, 6, 5, 4])]


def counter():
    """counter.kxv's vectors: CLK toggles on each vector, COUNT goes up by one
    on each rising edge of CLK while EN is high, and EN is low for the four
    clock periods from vector 16 on."""
    vectors, count = [], 0
    for i in range(40):
        clk, en = i & 1, 0 if 16 <= i < 24 else 1
        if clk and en:
            count = (count + 1) % 16
        vectors.append(clk | en << 1 | count << 4)
    return vectors


COUNTER = counter()

FILES = {
    # The same counter as counter.kxv, 25 MHz.
    "vpg/examples/counter.kxw": kxw(COUNTER_SIGNALS, COUNTER),
    "vpg/tests/fixtures/start.kxw": kxw(COUNTER_SIGNALS, COUNTER),
    # The last vector is cut short.
    "vpg/tests/fixtures/truncated.kxw": kxw(COUNTER_SIGNALS, COUNTER)[:-1],
    "vpg/tests/fixtures/version-1.kxw": kxw(COUNTER_SIGNALS, COUNTER, version=1),
    # A header that claims 2^42 vectors of 4 bytes (16 TiB) and holds one.
    "vpg/tests/fixtures/huge.kxw": kxw(COUNTER_SIGNALS, COUNTER[:1], count=1 << 42),
}

for path, data in FILES.items():
    with open(path, "wb") as out:
        out.write(data)
