#!/usr/bin/env python3
"""Reads a minidump without the library: header, stream directory, exception stream.

Prints one line per fact ("signature MDMP", "stream 6 size 168", "exception code c0000005",
"exception address 0x...", "parameter 1 0x123456", "thread 36") and exits 1 when the file is not a
well-formed minidump (bad signature, a stream outside the file, no exception stream)."""
import struct
import sys

EXCEPTION_STREAM = 6
THREAD_LIST_STREAM = 3


def fail(why):
    print("bad dump: " + why)
    sys.exit(1)


def main(path):
    data = open(path, "rb").read()
    if len(data) < 32:
        fail("shorter than a header")
    sig, version, count, dir_rva, checksum, stamp, flags = struct.unpack_from("<4sIIIIIQ", data, 0)
    if sig != b"MDMP":
        fail("signature %r" % sig)
    print("signature MDMP")
    print("version %04x" % (version & 0xFFFF))
    if dir_rva + count * 12 > len(data):
        fail("directory outside the file")
    exception = None
    threads = None
    for i in range(count):
        kind, size, rva = struct.unpack_from("<III", data, dir_rva + i * 12)
        if kind == 0:
            continue
        if rva + size > len(data):
            fail("stream %d outside the file" % kind)
        print("stream %d size %d" % (kind, size))
        if kind == EXCEPTION_STREAM:
            exception = (rva, size)
        elif kind == THREAD_LIST_STREAM:
            threads = (rva, size)
    if not exception:
        fail("no exception stream")
    rva, size = exception
    if size < 168:
        fail("exception stream of %d bytes" % size)
    thread_id, = struct.unpack_from("<I", data, rva)
    code, eflags, record, address, nparams = struct.unpack_from("<IIQQI", data, rva + 8)
    params = struct.unpack_from("<15Q", data, rva + 8 + 32)
    print("thread %d" % thread_id)
    print("exception code %08x" % code)
    print("exception address 0x%x" % address)
    for i in range(min(nparams, 15)):
        print("parameter %d 0x%x" % (i, params[i]))
    if threads:
        n, = struct.unpack_from("<I", data, threads[0])
        ids = [struct.unpack_from("<I", data, threads[0] + 4 + j * 48)[0] for j in range(n)]
        print("crashing thread listed %s" % ("yes" if thread_id in ids else "no"))


if __name__ == "__main__":
    main(sys.argv[1])
