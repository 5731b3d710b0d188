"""Repacks an sdist so that the same commit gives the same bytes: its members in sorted
order, each with the time SOURCE_DATE_EPOCH gives, no owner, and the mode 0644 (0755 for a
folder), in a gzip stream without a time or a name. setuptools writes the build's own
times, owners and umask there, whatever SOURCE_DATE_EPOCH says.

  repack_sdist.py SDIST
"""

import gzip
import io
import os
import sys
import tarfile


def main():
    path = sys.argv[1]
    when = int(os.environ["SOURCE_DATE_EPOCH"])
    with tarfile.open(path) as source:
        members = [(member, source.extractfile(member).read() if member.isfile() else None)
                   for member in source.getmembers()]
    packed = io.BytesIO()
    with tarfile.open(fileobj=packed, mode="w", format=tarfile.PAX_FORMAT) as target:
        for member, data in sorted(members, key=lambda entry: entry[0].name):
            member.mtime = when
            member.uid = member.gid = 0
            member.uname = member.gname = ""
            member.mode = 0o755 if member.isdir() else 0o644
            member.pax_headers = {}
            target.addfile(member, io.BytesIO(data) if data is not None else None)
    with open(path, "wb") as out, gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=0) as compressed:
        compressed.write(packed.getvalue())


if __name__ == "__main__":
    main()
