#!/usr/bin/python3
"""Runs a small ctest project with a test of each outcome `make test` meets, and checks what
scripts/print-skip-reasons.py says of ctest's JUnit file: only the tests skipped on purpose are
listed as skipped, with their reasons; the ones that could not run are counted as failed.

usage: skip_reasons_test.py PRINT-SKIP-REASONS CMAKE CTEST WORK-DIR
"""
import os
import shutil
import subprocess
import sys

# name, the test's shell script, its ctest properties, how make test must count it and, for a
# skipped test, the reason it must give.
CASES = [
    ("Passes", "echo fine", "", "passed", None),
    ("GoogleTestSkip", "echo 'Case.cpp:12: Skipped'; echo 'no display here'; echo '[  SKIPPED ] A.B (0 ms)'",
     'SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]"', "skipped", "no display here"),
    ("DesktopSkip", "echo 'Xvfb is missing'; exit 77", "SKIP_RETURN_CODE 77", "skipped", "Xvfb is missing"),
    ("Disabled", "true", "DISABLED TRUE", "skipped", "Disabled"),
    ("Fails", "echo broken; exit 1", "", "failed", None),
    ("ProgramMissing", None, "", "failed", None),
    ("FileMissing", "true", "REQUIRED_FILES /nonexistent/brindle-required", "failed", None),
    ("SetupFails", "exit 1", "FIXTURES_SETUP fixture", "failed", None),
    ("FixtureFailed", "true", "FIXTURES_REQUIRED fixture", "failed", None),
]


def make_project(folder):
    lines = ["cmake_minimum_required(VERSION 3.25)", "project(SkipReasons NONE)", "enable_testing()"]
    for name, script, properties, _, _ in CASES:
        if script is None:
            lines.append(f"add_test(NAME {name} COMMAND {folder}/no-such-program)")
        else:
            with open(os.path.join(folder, name + ".sh"), "w") as f:
                f.write(script + "\n")
            lines.append(f"add_test(NAME {name} COMMAND sh {folder}/{name}.sh)")
        if properties:
            lines.append(f"set_tests_properties({name} PROPERTIES {properties})")
    with open(os.path.join(folder, "CMakeLists.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def summary(script, ctest, build, names):
    """What the script prints and its exit status, for a run of the named tests."""
    junit = os.path.join(build, "results.xml")
    subprocess.run([ctest, "--output-junit", junit, "-R", "^(%s)$" % "|".join(names)], cwd=build,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    done = subprocess.run([sys.executable, script, junit], capture_output=True, text=True)
    return done.stdout, done.returncode


def expected(names):
    chosen = [c for c in CASES if c[0] in names]
    lines = [f"  {name}: {why}" for name, _, _, outcome, why in chosen if outcome == "skipped"]
    if lines:
        lines.insert(0, "Skipped tests and why:")
    count = {o: sum(1 for c in chosen if c[3] == o) for o in ("passed", "failed", "skipped")}
    lines.append("Tests: {passed} passed, {failed} failed, {skipped} skipped".format(**count))
    return "\n".join(lines) + "\n", 1 if count["failed"] else 0


def main():
    script, cmake, ctest, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    source, build = os.path.join(work, "source"), os.path.join(work, "build")
    os.makedirs(source)
    make_project(source)
    subprocess.run([cmake, "-S", source, "-B", build], check=True, stdout=subprocess.DEVNULL)
    ok = True
    # Every outcome at once, then a run in which nothing failed, which must end in success.
    for names in ([c[0] for c in CASES], [c[0] for c in CASES if c[3] != "failed"]):
        got = summary(script, ctest, build, names)
        want = expected(names)
        if got != want:
            ok = False
            print("For the tests %s the script said (status %d):\n%s\ninstead of (status %d):\n%s"
                  % (", ".join(names), got[1], got[0], want[1], want[0]))
    shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
