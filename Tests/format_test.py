#!/usr/bin/python3
"""Checks that `make format` would leave the tree as it is: every C++ file of the checkout is as
clang-format (the one scripts/install-deps.sh installs) writes it under .clang-format.

usage: format_test.py SOURCE-DIR
Exits 0 when every file is formatted, 1 naming the ones that are not, 77 when git or clang-format
is missing or the source is not a git checkout.
"""
import shutil
import subprocess
import sys


def main():
    source = sys.argv[1]
    if not shutil.which("git") or not shutil.which("clang-format"):
        print("git or clang-format is not installed")
        return 77
    # The same files as `make format`.
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "*.cpp", "*.h"], cwd=source,
                            capture_output=True, text=True)
    if listed.returncode != 0:
        print("the source is not a git checkout")
        return 77
    files = listed.stdout.split()
    checked = subprocess.run(["clang-format", "--dry-run", "--Werror", *files], cwd=source, capture_output=True,
                             text=True)
    unformatted = sorted({line.split(":")[0] for line in checked.stderr.splitlines() if ": error:" in line})
    if checked.returncode == 0:
        return 0
    print("`make format` would change these files:" if unformatted else checked.stderr)
    for name in unformatted:
        print("  " + name)
    return 1


if __name__ == "__main__":
    sys.exit(main())
