#!/usr/bin/env python3
"""Compares two dumps of the same scene, one from the Linux build and one from the Windows build.

Equal bytes pass. Otherwise the texts are split into numbers and the text between them: the text
must match exactly, and each pair of numbers must either be written the same or differ by at most
1e-9 relative, the last bits in which the two C runtimes' math may disagree. That covers numbers
inside expression texts too. A number of equal value written differently is a formatting fault and
fails. Every place where the tolerance was needed is printed with its line.
With --absolute A, numbers within A of each other pass too: evaluated geometry carries those last
bits through many steps, and a value near 0 has no relative tolerance to speak of.
Exit status 0 when the dumps agree, 1 when they differ, 2 when one cannot be read.
"""
import math
import re
import sys

RELATIVE_TOLERANCE = 1e-9
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def tokens(text):
    """The text between numbers, each with its line, and the numbers, each with its line."""
    parts, numbers, pos, line = [], [], 0, 1
    for match in NUMBER.finditer(text):
        between = text[pos : match.start()]
        parts.append((between, line))
        line += between.count("\n")
        numbers.append((match.group(), line))
        pos = match.end()
    parts.append((text[pos:], line))
    return parts, numbers


def compare(first, second, absolute=0.0):
    """Returns (tolerated, differences), lists of messages."""
    parts_a, numbers_a = tokens(first)
    parts_b, numbers_b = tokens(second)
    for (x, line), (y, _) in zip(parts_a, parts_b):
        if x != y:
            k = next((i for i, (p, q) in enumerate(zip(x, y)) if p != q), min(len(x), len(y)))
            start = max(0, k - 20)
            where = line + x.count("\n", 0, k)
            return [], [f"line {where}: text {x[start:k + 40]!r} != {y[start:k + 40]!r}"]
    if len(parts_a) != len(parts_b):
        return [], [f"{len(numbers_a)} numbers != {len(numbers_b)}"]
    lines = first.split("\n")
    tolerated, differences = [], []
    for (x, line), (y, _) in zip(numbers_a, numbers_b):
        if x == y:
            continue
        a, b = float(x), float(y)
        where = f"line {line} ({lines[line - 1].strip()[:100]})"
        if a == b:
            differences.append(f"{where}: {x} and {y} are written differently")
        elif math.isclose(a, b, rel_tol=RELATIVE_TOLERANCE, abs_tol=absolute):
            tolerated.append(f"{where}: {x} ~ {y}")
        else:
            differences.append(f"{where}: {x} != {y}")
    return tolerated, differences


def main(argv):
    absolute = 0.0
    if len(argv) == 5 and argv[1] == "--absolute":
        absolute = float(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) != 3:
        print("usage: compare-dumps.py [--absolute A] LINUX_DUMP WINDOWS_DUMP", file=sys.stderr)
        return 2
    try:
        with open(argv[1], "rb") as f:
            first = f.read().decode("utf-8")
        with open(argv[2], "rb") as f:
            second = f.read().decode("utf-8")
    except (OSError, UnicodeDecodeError) as e:
        print(f"compare-dumps: {e}", file=sys.stderr)
        return 2
    if first == second:
        print(f"identical: {argv[1]} {argv[2]}")
        return 0
    tolerated, differences = compare(first, second, absolute)
    for message in tolerated:
        print(f"within tolerance: {message}")
    for message in differences:
        print(f"differs: {message}", file=sys.stderr)
    if differences:
        return 1
    print(f"equal within tolerance: {argv[1]} {argv[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
