#!/usr/bin/env python3
"""Writes the times a test program's tests took in its last one-process run
(the gtest XML reports its shards leave in <build>/test-times/) to the file
by which its one-process shards are dealt out.

    test-times.py <build folder> <test program name> <times file>

Run it after `make test` when the tests changed much; a test the file does
not know yet is dealt at the median time of the others.
"""
import glob
import os
import sys
import xml.etree.ElementTree as ET


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, name, out = sys.argv[1:]
    reports = sorted(glob.glob(os.path.join(build, "test-times", name + ".*.xml")))
    if not reports:
        sys.exit(f"{build}/test-times: no report of {name} (run make test first)")
    times = {}
    for path in reports:
        for case in ET.parse(path).getroot().iter("testcase"):
            if case.get("result", "completed") != "completed":
                continue
            times[case.get("classname") + "." + case.get("name")] = float(case.get("time", "0"))
    with open(out + ".new", "w", encoding="utf-8") as f:
        f.write(f"# Seconds each test of {name} took in its one-process run (scripts/test-times.py).\n")
        for test in sorted(times):
            f.write(f"{test}\t{times[test]:.2f}\n")
    os.replace(out + ".new", out)
    print(f"{out}: {len(times)} tests from {len(reports)} reports")


if __name__ == "__main__":
    main()
