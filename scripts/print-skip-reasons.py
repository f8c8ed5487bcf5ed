#!/usr/bin/env python3
"""Prints why each skipped test was skipped, from the JUnit file `ctest --output-junit` wrote.

ctest itself lists a skipped test only as "(Skipped)"; the reason is in the test's own output:
GoogleTest prints it after "<file>:<line>: Skipped", the desktop tests as their last line.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

GTEST_SKIP = re.compile(r":\d+: Skipped$")


def reason(output):
    lines = [line.strip() for line in output.splitlines()]
    for i, line in enumerate(lines):
        if GTEST_SKIP.search(line):
            said = []
            for following in lines[i + 1:]:
                if following.startswith("[") or (not following and said):
                    break
                if following:
                    said.append(following)
            return " ".join(said) or "no reason given"
    said = [line for line in lines if line]
    return said[-1] if said else "no reason given"


def main():
    if len(sys.argv) != 2:
        print("usage: print-skip-reasons.py JUNIT-FILE", file=sys.stderr)
        return 2
    try:
        cases = list(ElementTree.parse(sys.argv[1]).getroot().iter("testcase"))
    except (OSError, ElementTree.ParseError) as error:
        print(f"The skip reasons cannot be read: {error}", file=sys.stderr)
        return 1
    skipped = [(case.get("name"), reason(case.findtext("system-out") or ""))
               for case in cases if case.find("skipped") is not None]
    if skipped:
        print("Skipped tests and why:")
        for name, why in skipped:
            print(f"  {name}: {why}")
    # The reasons come after ctest's own summary, so the totals are said again as the last line.
    failed = sum(1 for case in cases if case.find("failure") is not None or case.find("error") is not None)
    passed = len(cases) - failed - len(skipped)
    print(f"Tests: {passed} passed, {failed} failed, {len(skipped)} skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
