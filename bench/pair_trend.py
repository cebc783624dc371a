#!/usr/bin/env python3
"""Pair-trend score of generated tables against the real tables they were
sampled from: 1 - the mean over column pairs of |difference in Pearson
correlation| / 2 (numbers and dates) and |difference in Cramer's V|
(categories). Real tables are R's `datasets` (Debian's r-base-core).

For each table: a seeded sample of SAMPLE_ROWS rows (the whole table when
smaller) is written as a workbook, tabloom makes GENERATED rows from it with
each option set, and the score compares those rows with the whole table. A
last line scores resampling whole sample rows, the ceiling to compare with.

Usage: pair_trend.py TABLOOM [SAMPLE_ROWS [GENERATED [WORK_DIR]]]
"""
import csv
import datetime
import math
import os
import random
import subprocess
import sys
import tempfile

import openpyxl

TABLES = ["quakes", "faithful", "infert", "ChickWeight", "iris", "airquality", "attenu", "DNase",
          "Theoph", "beaver1", "beaver2", "randu", "CO2", "esoph", "Loblolly", "morley",
          "mtcars", "swiss", "Indometh", "warpbreaks"]

RUNS = {"default": [], "keep-patterns": ["--keep-patterns"]}


def export(name, folder):
    path = os.path.join(folder, name + ".csv")
    subprocess.run(["Rscript", "-e", f"d <- as.data.frame(datasets::{name}); "
                    f"for (c in names(d)) if (is.factor(d[[c]])) d[[c]] <- as.character(d[[c]]); "
                    f"write.csv(d, '{path}', row.names = FALSE)"], check=True,
                   stdout=subprocess.DEVNULL)
    with open(path) as f:
        rows = list(csv.reader(f))
    return rows[0], [[parse(v) for v in row] for row in rows[1:]]


def parse(text):
    if text == "NA" or text == "":
        return None
    try:
        return float(text)
    except ValueError:
        return text


def kinds(headers, rows):
    result = []
    for c in range(len(headers)):
        values = [row[c] for row in rows if row[c] is not None]
        result.append("number" if values and all(isinstance(v, float) for v in values) else "category")
    return result


def as_number(value):
    if value is None or isinstance(value, bool):
        return None
    if isinstance(value, (int, float)):
        return float(value)
    if isinstance(value, datetime.datetime):
        return value.timestamp() / 86400
    try:
        return float(value)
    except (TypeError, ValueError):
        return None


def pearson(xs, ys):
    pairs = [(x, y) for x, y in zip(xs, ys) if x is not None and y is not None]
    if len(pairs) < 3:
        return 0.0
    n = len(pairs)
    mx = sum(p[0] for p in pairs) / n
    my = sum(p[1] for p in pairs) / n
    sxy = sum((x - mx) * (y - my) for x, y in pairs)
    sxx = sum((x - mx) ** 2 for x, _ in pairs)
    syy = sum((y - my) ** 2 for _, y in pairs)
    return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else 0.0


def cramers_v(xs, ys):
    pairs = [(str(x), str(y)) for x, y in zip(xs, ys) if x is not None and y is not None]
    if not pairs:
        return 0.0
    rows = sorted({p[0] for p in pairs})
    cols = sorted({p[1] for p in pairs})
    if len(rows) < 2 or len(cols) < 2:
        return 0.0
    n = len(pairs)
    counts = {}
    for p in pairs:
        counts[p] = counts.get(p, 0) + 1
    row_totals = {r: 0 for r in rows}
    col_totals = {c: 0 for c in cols}
    for (r, c), k in counts.items():
        row_totals[r] += k
        col_totals[c] += k
    chi2 = 0.0
    for r in rows:
        for c in cols:
            expected = row_totals[r] * col_totals[c] / n
            chi2 += (counts.get((r, c), 0) - expected) ** 2 / expected
    return math.sqrt(chi2 / (n * (min(len(rows), len(cols)) - 1)))


def score(kind, real, synthetic):
    diffs = []
    for a in range(len(kind)):
        for b in range(a + 1, len(kind)):
            if kind[a] == kind[b] == "number":
                r = pearson([as_number(row[a]) for row in real], [as_number(row[b]) for row in real])
                s = pearson([as_number(row[a]) for row in synthetic],
                            [as_number(row[b]) for row in synthetic])
                diffs.append(abs(r - s) / 2)
            elif kind[a] == kind[b] == "category":
                r = cramers_v([row[a] for row in real], [row[b] for row in real])
                s = cramers_v([row[a] for row in synthetic], [row[b] for row in synthetic])
                diffs.append(abs(r - s))
    return 1 - sum(diffs) / len(diffs) if diffs else None


def write_sample(path, headers, rows):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sample"
    sheet.append(headers)
    for row in rows:
        sheet.append(row)
    book.save(path)


def read_output(path):
    sheet = openpyxl.load_workbook(path, read_only=True).active
    rows = [list(r) for r in sheet.iter_rows(values_only=True)]
    return rows[1:]


def main():
    tabloom = sys.argv[1]
    sample_rows = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    generated = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    folder = sys.argv[4] if len(sys.argv) > 4 else tempfile.mkdtemp(prefix="pair-trend-")
    os.makedirs(folder, exist_ok=True)
    totals = {name: [] for name in list(RUNS) + ["resampling"]}
    print(f"{'table':14}" + "".join(f"{name:>15}" for name in totals))
    for table in TABLES:
        headers, rows = export(table, folder)
        kind = kinds(headers, rows)
        rng = random.Random(7)
        sample = rng.sample(rows, min(sample_rows, len(rows)))
        sample_path = os.path.join(folder, table + ".xlsx")
        write_sample(sample_path, headers, sample)
        line = f"{table:14}"
        for name, options in RUNS.items():
            out = os.path.join(folder, f"{table}-{name}.xlsx")
            subprocess.run([tabloom, sample_path, "--rows", str(generated), "--seed", "11", "-o", out]
                           + options, check=True, stdout=subprocess.DEVNULL)
            value = score(kind, rows, read_output(out))
            totals[name].append(value)
            line += f"{value:15.3f}"
        resampled = [rng.choice(sample) for _ in range(generated)]
        value = score(kind, rows, resampled)
        totals["resampling"].append(value)
        print(line + f"{value:15.3f}", flush=True)
    print(f"{'mean':14}" + "".join(
        f"{sum(v) / len(v):15.3f}" for v in totals.values()))


if __name__ == "__main__":
    main()
