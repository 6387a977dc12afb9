#!/usr/bin/env python3
"""Reads what the shell tests wrote, with readers that are not the library's:
- shell links (.lnk) by the small parser of the link format below;
- compound files by python3-olefile."""
import os
import struct
import sys

LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")
HAS_IDLIST, HAS_LINKINFO, HAS_NAME, HAS_RELPATH, HAS_WORKDIR, HAS_ARGS, HAS_ICON, IS_UNICODE = (
    1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80)


def parse_link(data):
    """The header, the item list, the link information and the string data of a link file."""
    size, = struct.unpack_from("<I", data, 0)
    assert size == 0x4C, "header size %#x" % size
    assert data[4:20] == LINK_CLSID, "not a shell link class"
    flags, = struct.unpack_from("<I", data, 20)
    pos = 0x4C
    out = {"flags": flags, "idlist_names": []}
    if flags & HAS_IDLIST:
        n, = struct.unpack_from("<H", data, pos)
        end = pos + 2 + n
        p = pos + 2
        while True:
            cb, = struct.unpack_from("<H", data, p)
            if cb == 0:
                break
            assert cb >= 2 and p + cb <= end, "item runs past the list"
            out["idlist_names"].append(data[p + 2:p + cb])
            p += cb
        assert p + 2 == end, "list size does not match its items"
        pos = end
    if flags & HAS_LINKINFO:
        n, hdr, lflags, vol_off, base_off = struct.unpack_from("<IIIII", data, pos)
        if lflags & 1 and base_off:
            s = data[pos + base_off:data.index(b"\0", pos + base_off)]
            out["base"] = s.decode("cp1252")
        pos += n
    for bit, key in ((HAS_NAME, "name"), (HAS_RELPATH, "rel"), (HAS_WORKDIR, "dir"), (HAS_ARGS, "args"),
                     (HAS_ICON, "icon")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, pos)
            pos += 2
            if flags & IS_UNICODE:
                out[key] = data[pos:pos + 2 * count].decode("utf-16-le")
                pos += 2 * count
            else:
                out[key] = data[pos:pos + count].decode("cp1252")
                pos += count
    return out


def check_links(folder):
    n = 0
    with open(os.path.join(folder, "links.txt"), encoding="utf-8") as f:
        for line in f:
            name, target, args = line.rstrip("\n").split("\t")
            with open(os.path.join(folder, name), "rb") as g:
                link = parse_link(g.read())
            leaf = target.split("\\")[-1]
            # The target is named by the link information's base path or by the item list.
            where = link.get("base", "")
            in_list = any(leaf.encode("cp1252") in item or leaf.encode("utf-16-le") in item
                          for item in link["idlist_names"])
            assert where.lower() == target.lower() or in_list, "%s: target not found (%r)" % (name, link)
            assert link.get("args", "") == args, "%s: arguments %r" % (name, link.get("args"))
            n += 1
    return n


def check_compound(folder):
    import olefile
    path = os.path.join(folder, "written.stg")
    assert olefile.isOleFile(path), "not a compound file"
    ole = olefile.OleFileIO(path)
    assert ole.openstream("Top").read() == b"top stream bytes"
    inner = ole.openstream("Folder/Inner").read()
    assert inner == b"z" * 5000, "inner stream of %d bytes" % len(inner)
    assert ole.get_type("Folder") == olefile.STGTY_STORAGE
    ole.close()
    return 1


def main():
    folder = sys.argv[1]
    links = check_links(folder)
    stg = check_compound(folder)
    print("%d links and %d compound file read from outside" % (links, stg))
    return 0 if links >= 2 else 1


if __name__ == "__main__":
    sys.exit(main())
