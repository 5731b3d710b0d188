"""Figures of the Python package, from a venv with its wheel installed (not a test):

  /usr/bin/python3 bench/python.py build-python/vessarin-*.whl

The wheel is installed into a venv of its own, in a temporary folder, with pip and no index.

- read warm: calls a second of vessarin.read on the three readings, and its ratio to
  json.loads of the same document, the floor of any reading that gives back a dict;
- import cold: `python -c "import vessarin"` against `python -c pass`, the median of many
  runs of each, interleaved;
- the wheel's size.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

wheel = sys.argv[1]
venv = os.path.join(tempfile.mkdtemp(), "venv")
subprocess.run([sys.executable, "-m", "venv", venv], check=True)
subprocess.run([os.path.join(venv, "bin", "pip"), "install", "--quiet", "--no-index", "--disable-pip-version-check", wheel],
               check=True)
python = os.path.join(venv, "bin", "python")
WORDS = ["/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"]

warm = r"""
import json, timeit, vessarin
words = %r
document = vessarin.run(words + ['--json']).text.encode()
def best(call):
    number = 20000
    return min(timeit.repeat(call, number=number, repeat=7)) / number
read = best(lambda: vessarin.read(words))
loads = best(lambda: json.loads(document))
print(read, loads)
""" % (WORDS,)
read, loads = map(float, subprocess.run([python, "-c", warm], capture_output=True, text=True, check=True).stdout.split())
print(f"read warm: {1 / read:,.0f} calls/s ({read * 1e6:.2f} µs), json.loads of its document {loads * 1e6:.2f} µs: "
      f"{read / loads:.2f}×")


def once(code):
    start = time.perf_counter()
    subprocess.run([python, "-c", code], check=True)
    return time.perf_counter() - start


times = {"pass": [], "import vessarin": []}
for _ in range(200):
    for code in times:
        times[code].append(once(code))
base = statistics.median(times["pass"])
imported = statistics.median(times["import vessarin"])
print(f"import cold: python -c pass {base * 1e3:.1f} ms, import vessarin {imported * 1e3:.1f} ms: "
      f"{(imported - base) * 1e3:.2f} ms more")
print(f"wheel: {os.path.basename(wheel)} {os.path.getsize(wheel):,} bytes ({os.path.getsize(wheel) / 1024:.1f} KiB)")
