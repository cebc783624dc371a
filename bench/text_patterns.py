#!/usr/bin/python3
"""Text-pattern bench: codes, distinct columns, names and e-mails under
--keep-patterns, on the business workbooks of testdata/patterns (two
producers each).

For every workbook and row count it prints:
  codes lost   code columns with an output value that does not fill the
               column's template (as saved by --save-profile)
  distinct     the lowest share of distinct values among the columns that
               are distinct in the sample
  samples out  output cells of distinct, name and e-mail columns equal to a
               sample cell of their column
  persons out  output names (and e-mail local parts) that spell a sample
               person
  threads      whether --threads 1 and 8 write the same bytes
and, for each workbook and examples/customers.xlsx, the wall time of
1,048,575 rows with and without --keep-patterns.

Usage: bench/text_patterns.py TABLOOM [--rows N ...] [--default]
(--default checks the output of a run without --keep-patterns against the
same patterns, for comparison.)
"""
import argparse
import hashlib
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile
from array import array

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WORKBOOKS = ["openpyxl-invoices.xlsx", "xlsxwriter-invoices.xlsx", "openpyxl-contacts.xlsx",
             "xlsxwriter-contacts.xlsx"]
CELL = re.compile(rb'<c r="([A-Z]+)\d+"[^>]*?(?:/>|>(?:<v>([^<]*)</v>)?</c>)')
FIELD = re.compile(r"\{(digits|chars)([^}]*)\}")


def template_regex(text):
    """A regular expression for a code template and its digit ranges."""
    pattern, ranges, pos = "", [], 0
    literal = ""
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            literal += text[i + 1]
            i += 2
            continue
        if c != "{":
            literal += c
            i += 1
            continue
        close = text.index("}", i)
        pattern += re.escape(literal)
        literal = ""
        kind, *settings = text[i + 1:close].split()
        opts = dict(s.split("=", 1) if "=" in s else (s, True) for s in settings)
        if kind == "digits":
            width = int(opts["width"])
            low, high = (int(x) for x in opts["range"].split(".."))
            if opts.get("padded"):
                pattern += "(\\d{%d,})" % width
            else:
                pattern += "(0|[1-9]\\d*)"
            ranges.append((low, None if opts.get("counting") else high))
        else:
            low, _, high = opts["width"].partition("..")
            alphabet = opts["alphabet"]
            pattern += "[%s]{%s,%s}" % (alphabet, low, high or low)
        i = close + 1
    pattern += re.escape(literal)
    return re.compile(pattern + r"\Z"), ranges


def fits(value, regex, ranges):
    match = regex.match(value)
    if not match:
        return False
    for group, (low, high) in zip(match.groups(), ranges):
        number = int(group)
        if number < low or (high is not None and number > high):
            return False
    return True


def column_index(letters):
    index = 0
    for ch in letters:
        index = index * 26 + ord(ch) - 64
    return index - 1


def read_columns(path, count):
    """Each column's cell texts from the first worksheet, header dropped."""
    columns = [[] for _ in range(count)]
    with zipfile.ZipFile(path) as package:
        data = package.read("xl/worksheets/sheet1.xml")
    for match in CELL.finditer(data):
        c = column_index(match.group(1).decode())
        value = html.unescape((match.group(2) or b"").decode())
        columns[c].append(value)
    return [column[1:] for column in columns]


def sample_columns(path):
    sheet = openpyxl.load_workbook(path, read_only=True).active
    rows = list(sheet.iter_rows(values_only=True))
    return rows[0], [[("" if v is None else str(v)) for v in column] for column in zip(*rows[1:])]


def digest(value):
    return int.from_bytes(hashlib.blake2b(value.encode(), digest_size=8).digest(), "little")


def distinct_share(values):
    hashes = array("Q", sorted(digest(v) for v in values))
    repeats = sum(1 for a, b in zip(hashes, hashes[1:]) if a == b)
    return 1 - repeats / max(len(values), 1)


def letters(text):
    return "".join(ch for ch in text.lower() if ch.isalpha())


WIDENED = re.compile(r"Warning: Column '(.*)': its codes cannot hold \d+ distinct rows, so its "
                     r"template widens to (.*)\.$")


def run(tabloom, args):
    """The wall time of a run, and its widened templates by column."""
    started = time.monotonic()
    done = subprocess.run([tabloom] + args, check=True, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    widened = dict(m.groups() for m in map(WIDENED.match, done.stderr.splitlines()) if m)
    return time.monotonic() - started, widened


def check(tabloom, workbook, rows, work, mode):
    path = os.path.join(ROOT, "testdata", "patterns", workbook)
    profile = os.path.join(work, "p.json")
    run(tabloom, [path, "--keep-patterns", "--save-profile", profile, "--explain"])
    columns = json.load(open(profile))["columns"]
    headers, samples = sample_columns(path)
    outputs = {}
    for threads in ("1", "8"):
        outputs[threads] = os.path.join(work, "t%s.xlsx" % threads)
        _, widened = run(tabloom, [path] + mode + ["-r", str(rows), "--seed", "7",
                                                   "--threads", threads, "-o", outputs[threads]])
    same = open(outputs["1"], "rb").read() == open(outputs["8"], "rb").read()
    values = read_columns(outputs["1"], len(columns))
    kinds = [column["kind"] for column in columns]
    sample_persons = set()
    for kind, sample in zip(kinds, samples):
        if kind == "PersonName":
            sample_persons.update(letters(s) for s in sample)
    if "FirstName" in kinds and "LastName" in kinds:
        first, last = kinds.index("FirstName"), kinds.index("LastName")
        sample_persons.update(letters(a + b) for a, b in zip(samples[first], samples[last]))
        persons = sum(1 for a, b in zip(values[first], values[last])
                      if letters(a + b) in sample_persons)
    else:
        persons = 0
    codes_lost = 0
    distinct = 1.0
    samples_out = 0
    persons_out = persons
    for column, sample, output in zip(columns, samples, values):
        text = column.get("patterns", {}).get("text", {})
        if "code" in text:
            # A distinct template is widened for the rows asked for.
            regex, ranges = template_regex(widened.get(column["name"], text["code"]))
            if not all(fits(v, regex, ranges) for v in output):
                codes_lost += 1
        if text.get("distinct"):
            distinct = min(distinct, distinct_share(output))
        if text.get("distinct") or column["kind"] in ("PersonName", "Email"):
            sample_set = set(sample)
            samples_out += sum(1 for v in output if v in sample_set)
        if column["kind"] in ("PersonName", "Email"):
            persons_out += sum(1 for v in output if letters(v.split("@")[0]) in sample_persons)
    return codes_lost, distinct, samples_out, persons_out, same


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tabloom")
    parser.add_argument("--rows", type=int, nargs="*", default=[100000, 1048575])
    parser.add_argument("--default", action="store_true",
                        help="check the output without --keep-patterns against the same patterns")
    args = parser.parse_args()
    mode = [] if args.default else ["--keep-patterns"]
    with tempfile.TemporaryDirectory() as work:
        print("%-26s %9s  %10s  %8s  %11s  %11s  %7s" % (
            "workbook", "rows", "codes lost", "distinct", "samples out", "persons out",
            "threads"))
        for workbook in WORKBOOKS:
            for rows in args.rows:
                lost, distinct, samples_out, persons_out, same = check(
                    args.tabloom, workbook, rows, work, mode)
                print("%-26s %9d  %10d  %7.3f%%  %11d  %11d  %7s" % (
                    workbook, rows, lost, distinct * 100, samples_out, persons_out,
                    "same" if same else "DIFFER"))
        if args.default:
            return 0
        print()
        print("%-26s %12s  %15s  %6s" % ("workbook", "default (s)", "keep-patterns (s)", "ratio"))
        for workbook in ["../../examples/customers.xlsx"] + WORKBOOKS:
            path = os.path.normpath(os.path.join(ROOT, "testdata", "patterns", workbook))
            out = os.path.join(work, "speed.xlsx")
            default = min(run(args.tabloom, [path, "-r", "1048575", "--seed", "1", "-o", out])[0]
                          for _ in range(2))
            kept = min(run(args.tabloom, [path, "--keep-patterns", "-r", "1048575", "--seed", "1",
                                          "-o", out])[0] for _ in range(2))
            print("%-26s %12.2f  %15.2f  %6.2f" % (os.path.basename(path), default, kept,
                                                   kept / default))


if __name__ == "__main__":
    sys.exit(main())
