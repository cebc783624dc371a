#!/usr/bin/env python3
"""Counts the generated rows that break a relation found in the sample, and
the rows that repeat a sample row whole.

Usage: check_relations.py PROFILE.json OUTPUT.xlsx SAMPLE.xlsx

PROFILE.json is the --save-profile file of the run (its "relations" member
says what to check). Prints one line per relation with the rows checked and
the rows that break it, then the count of copied sample rows.
"""
import datetime
import json
import sys

import openpyxl

EPOCH = datetime.datetime(1, 1, 1)


def rows_of(path):
    sheet = openpyxl.load_workbook(path, read_only=True).active
    rows = sheet.iter_rows(values_only=True)
    headers = list(next(rows))
    return headers, rows


def blank(value):
    return value is None or (isinstance(value, str) and value.strip() == "")


def days(value):
    if isinstance(value, datetime.datetime):
        return (value - EPOCH).total_seconds() / 86400
    if isinstance(value, datetime.date):
        return (datetime.datetime.combine(value, datetime.time()) - EPOCH).days
    return float(value)


def text(value):
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def canonical(row):
    out = []
    for value in row:
        if blank(value):
            out.append(None)
        elif isinstance(value, (datetime.date, datetime.datetime)):
            out.append(("d", round(days(value) * 86400000)))
        elif isinstance(value, (int, float)) and not isinstance(value, bool):
            out.append(("n", float(value)))
        else:
            out.append(("t", value))
    return tuple(out)


def main():
    profile = json.load(open(sys.argv[1]))
    relations = profile.get("relations", {})
    headers, rows = rows_of(sys.argv[2])
    at = {name: i for i, name in enumerate(headers)}
    _, sample_rows = rows_of(sys.argv[3])
    samples = {canonical(row) for row in sample_rows}

    checks = []
    for r in relations.get("computed", []):
        sign = {"product": "x", "sum": "+", "difference": "-"}[r["operation"]]
        op = {"product": lambda a, b: a * b, "sum": lambda a, b: a + b,
              "difference": lambda a, b: a - b}[r["operation"]]

        def check(row, r=r, op=op):
            values = [row[at[r[k]]] for k in ("result", "left", "right")]
            if any(blank(v) for v in values):
                return None
            return abs(values[0] - round(op(values[1], values[2]), r["decimals"])) <= \
                0.5 * 10 ** -r["decimals"] + 1e-9 * max(1, abs(values[0]))
        checks.append((f'{r["result"]} = {r["left"]} {sign} {r["right"]}', check))
    for r in relations.get("orders", []):
        def check(row, r=r):
            a, b = row[at[r["earlier"]]], row[at[r["later"]]]
            if blank(a) or blank(b):
                return None
            return days(b) >= days(a) - 1e-9
        checks.append((f'{r["later"]} >= {r["earlier"]}', check))
    for r in relations.get("groups", []):
        combos = {tuple(None if blank(v) else text(v) for v in c) for c in r["combinations"]}

        def check(row, r=r, combos=combos):
            values = tuple(None if blank(row[at[c]]) else text(row[at[c]]) for c in r["columns"])
            if all(v is None for v in values):
                return None
            return values in combos
        checks.append((", ".join(r["columns"]) + " together", check))
    for r in relations.get("blanks", []):
        def check(row, r=r):
            condition = row[at[r["condition"]]]
            key = "" if blank(condition) else text(condition)
            return blank(row[at[r["column"]]]) == (key in r["when"])
        checks.append((f'{r["column"]} blank when {r["condition"]} in {r["when"]}', check))

    counts = [[0, 0] for _ in checks]
    copies = total = 0
    for row in rows:
        total += 1
        for count, (_, check) in zip(counts, checks):
            result = check(row)
            if result is None:
                continue
            count[0] += 1
            if not result:
                count[1] += 1
        if canonical(row) in samples:
            copies += 1
    for (name, _), (checked, broken) in zip(checks, counts):
        print(f"{name}: {checked} rows checked, {broken} broken")
    print(f"rows: {total}, copies of a sample row: {copies}")


if __name__ == "__main__":
    main()
