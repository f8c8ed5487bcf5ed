#!/usr/bin/env python3
"""Prints why each skipped test was skipped, from the JUnit file `ctest --output-junit` wrote, and
the totals; exits with status 1 when a test failed or did not run.

ctest itself lists a skipped test only as "(Skipped)"; the reason is in the test's own output:
GoogleTest prints it after "<file>:<line>: Skipped", the desktop tests as their last line.
ctest writes the same JUnit mark for a test it skipped on purpose and for one that could not run
(its program or a required file missing, a fixture's setup failed); only the first kind is
skipped, the second failed, as ctest's own summary counts them.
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


def was_skipped(case):
    """A skip the test asked for (its SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION, which
    gtest_discover_tests sets to GoogleTest's skip line), or a test marked DISABLED."""
    if case.get("status") == "disabled":
        return True
    mark = case.find("skipped")
    if mark is None:
        return False
    message = mark.get("message", "")
    return (message.startswith("SKIP_RETURN_CODE=") or message == "SKIP_REGULAR_EXPRESSION_MATCHED"
            or message.lower() == "disabled")


def main():
    if len(sys.argv) != 2:
        print("usage: print-skip-reasons.py JUNIT-FILE", file=sys.stderr)
        return 2
    try:
        cases = list(ElementTree.parse(sys.argv[1]).getroot().iter("testcase"))
    except (OSError, ElementTree.ParseError) as error:
        print(f"The skip reasons cannot be read: {error}", file=sys.stderr)
        return 1
    failed = [case for case in cases if case.find("failure") is not None or case.find("error") is not None
              or (case.find("skipped") is not None and not was_skipped(case))]
    skipped = [(case.get("name"), reason(case.findtext("system-out") or ""))
               for case in cases if case not in failed and was_skipped(case)]
    if skipped:
        print("Skipped tests and why:")
        for name, why in skipped:
            print(f"  {name}: {why}")
    # The reasons come after ctest's own summary, so the totals are said again as the last line.
    passed = len(cases) - len(failed) - len(skipped)
    print(f"Tests: {passed} passed, {len(failed)} failed, {len(skipped)} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
