#!/usr/bin/python3
"""Fidelity bench: how closely generated columns follow real tables.

Exports real tables from R's packaged `datasets` (r-base-core), writes a
sample workbook of 12 and of 100 random rows of each, generates 10,000 rows
from it with the default rules and with --keep-patterns, and scores every
column of the output against the whole table:

  shape    numbers and dates: 1 - Kolmogorov-Smirnov statistic;
           categories: 1 - total variation distance (present cells only)
  kind     1 when the output cells have the table's cell type
  decimals share of output numbers with no more decimal places than the
           table's numbers have
  blank    |blank share of the output - blank share of the sample| (what
           generation can reproduce; the gap to the whole table is shown too)

and every table as a whole:

  pairs    pair-trend score: 1 - the mean over column pairs of |difference in
           Pearson correlation| / 2 (numbers and dates) and |difference in
           Cramer's V| (categories), output against the whole table; the
           "resampling" rows score drawing whole sample rows, the ceiling

Usage: bench/fidelity.py TABLOOM [--rows N] [--seed S] [--verbose]
"""
import argparse
import csv
import datetime
import io
import math
import os
import random
import subprocess
import sys
import tempfile

import openpyxl

# Each table: an R expression giving a data frame. Dates come from columns
# the tables hold (year, month, day, time), so they are real too.
TABLES = {
    "airquality": "transform(airquality, Date = as.Date(sprintf('1973-%02d-%02d', Month, Day)))",
    "mtcars": "mtcars",
    "iris": "iris",
    "ToothGrowth": "ToothGrowth",
    "ChickWeight": "as.data.frame(ChickWeight)",
    "CO2": "as.data.frame(CO2)",
    "quakes": "quakes",
    "esoph": "as.data.frame(lapply(esoph, function(c) if (is.ordered(c)) as.character(c) else c))",
    "warpbreaks": "warpbreaks",
    "infert": "infert",
    "Puromycin": "Puromycin",
    "beaver1": "transform(beaver1, Stamp = as.POSIXct(sprintf('1990-01-01 %02d:%02d', time %/% 100, "
               "time %% 100), tz = 'UTC') + (day - 346) * 86400)",
    "AirPassengers": "data.frame(Month = seq(as.Date('1949-01-01'), by = 'month', length.out = 144),"
                     " Passengers = as.numeric(AirPassengers))",
    "morley": "morley",
    "swiss": "swiss",
    "chickwts": "chickwts",
}


def export(name, expression):
    script = (f"d <- {expression}; "
              "for (n in names(d)) if (inherits(d[[n]], 'POSIXct')) "
              "d[[n]] <- format(d[[n]], '%Y-%m-%d %H:%M:%S') else if (inherits(d[[n]], 'Date')) "
              "d[[n]] <- format(d[[n]], '%Y-%m-%d') else if (is.factor(d[[n]])) "
              "d[[n]] <- as.character(d[[n]]); "
              "write.csv(d, stdout(), row.names = FALSE, na = '')")
    text = subprocess.run(["Rscript", "-e", script], check=True, capture_output=True,
                          text=True).stdout
    rows = list(csv.reader(io.StringIO(text)))
    return rows[0], rows[1:]


def typed(text):
    if text == "":
        return None
    for parse in (int, float):
        try:
            return parse(text)
        except ValueError:
            pass
    for form in ("%Y-%m-%d %H:%M:%S", "%Y-%m-%d"):
        try:
            return datetime.datetime.strptime(text, form)
        except ValueError:
            pass
    return text


def kind_of(value):
    if value is None:
        return None
    if isinstance(value, bool):
        return "bool"
    if isinstance(value, (int, float)):
        return "number"
    if isinstance(value, (datetime.datetime, datetime.date)):
        return "date"
    return "text"


def column_kind(values):
    kinds = [kind_of(v) for v in values if v is not None]
    return max(set(kinds), key=kinds.count) if kinds else None


def decimals(x):
    if isinstance(x, int):
        return 0
    for d in range(16):
        scaled = abs(x) * 10 ** d
        if abs(scaled - round(scaled)) <= 1e-9 * max(1.0, scaled):
            return d
    return 16


def as_number(value):
    if isinstance(value, (datetime.datetime, datetime.date)):
        if not isinstance(value, datetime.datetime):
            value = datetime.datetime(value.year, value.month, value.day)
        return (value - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
    return float(value)


def ks(a, b):
    a = sorted(a)
    b = sorted(b)
    i = j = 0
    worst = 0.0
    while i < len(a) and j < len(b):
        x = min(a[i], b[j])
        while i < len(a) and a[i] <= x:
            i += 1
        while j < len(b) and b[j] <= x:
            j += 1
        worst = max(worst, abs(i / len(a) - j / len(b)))
    return worst


def tvd(a, b):
    count_a = {}
    count_b = {}
    for v in a:
        count_a[v] = count_a.get(v, 0) + 1
    for v in b:
        count_b[v] = count_b.get(v, 0) + 1
    keys = set(count_a) | set(count_b)
    return 0.5 * sum(abs(count_a.get(k, 0) / len(a) - count_b.get(k, 0) / len(b)) for k in keys)


def write_sample(path, headers, rows):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet.append(headers)
    for row in rows:
        sheet.append(row)
    for column in range(1, len(headers) + 1):
        for cell in sheet.iter_rows(min_row=2, min_col=column, max_col=column):
            value = cell[0].value
            if isinstance(value, datetime.datetime):
                cell[0].number_format = ("yyyy-mm-dd" if value.time() == datetime.time()
                                         else "yyyy-mm-dd hh:mm:ss")
    book.save(path)


def read_output(path, headers):
    book = openpyxl.load_workbook(path, read_only=True)
    sheet = book.active
    rows = sheet.iter_rows(values_only=True)
    out_headers = list(next(rows))
    columns = {h: [] for h in headers}
    for row in rows:
        for h, v in zip(out_headers, row):
            if h in columns:
                columns[h].append(None if v == "" else v)
    return columns


def score_column(real, sample, output):
    kind = column_kind(real)
    real_present = [v for v in real if v is not None]
    out_present = [v for v in output if v is not None]
    out_blank = output.count(None) / max(len(output), 1)
    scores = {"blank": abs(out_blank - sample.count(None) / len(sample)),
              "blank_table": abs(out_blank - real.count(None) / len(real))}
    out_kind = column_kind(output)
    scores["kind"] = 1.0 if out_kind == kind or (kind is None and out_kind is None) else 0.0
    if not real_present:
        return kind, scores
    if kind in ("number", "date"):
        usable = [as_number(v) for v in out_present if kind_of(v) == kind]
        scores["shape"] = 1 - ks([as_number(v) for v in real_present], usable) if usable else 0.0
        if kind == "number" and usable:
            most = max(decimals(v) for v in real_present)
            scores["decimals"] = sum(decimals(v) <= most for v in usable) / len(usable)
    else:
        scores["shape"] = 1 - tvd([str(v) for v in real_present], [str(v) for v in out_present]) \
            if out_present else 0.0
    return kind, scores


def pearson(xs, ys):
    pairs = [(as_number(x), as_number(y)) for x, y in zip(xs, ys)
             if kind_of(x) in ("number", "date") and kind_of(y) in ("number", "date")]
    if len(pairs) < 3:
        return 0.0
    mx = sum(p[0] for p in pairs) / len(pairs)
    my = sum(p[1] for p in pairs) / len(pairs)
    sxy = sum((x - mx) * (y - my) for x, y in pairs)
    sxx = sum((x - mx) ** 2 for x, _ in pairs)
    syy = sum((y - my) ** 2 for _, y in pairs)
    return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else 0.0


def cramers_v(xs, ys):
    counts = {}
    for x, y in zip(xs, ys):
        if x is not None and y is not None:
            counts[(str(x), str(y))] = counts.get((str(x), str(y)), 0) + 1
    n = sum(counts.values())
    row_totals, col_totals = {}, {}
    for (x, y), k in counts.items():
        row_totals[x] = row_totals.get(x, 0) + k
        col_totals[y] = col_totals.get(y, 0) + k
    if min(len(row_totals), len(col_totals)) < 2:
        return 0.0
    chi2 = sum((counts.get((x, y), 0) - row_totals[x] * col_totals[y] / n) ** 2 /
               (row_totals[x] * col_totals[y] / n) for x in row_totals for y in col_totals)
    return math.sqrt(chi2 / (n * (min(len(row_totals), len(col_totals)) - 1)))


def pair_trend(kinds, real, output):
    """The pair-trend score of `output` against `real` (columns by header)."""
    headers = [h for h in kinds if kinds[h] is not None]
    diffs = []
    for a in range(len(headers)):
        for b in range(a + 1, len(headers)):
            ha, hb = headers[a], headers[b]
            if kinds[ha] in ("number", "date") and kinds[hb] in ("number", "date"):
                diffs.append(abs(pearson(real[ha], real[hb]) - pearson(output[ha], output[hb])) / 2)
            elif kinds[ha] == kinds[hb] == "text":
                diffs.append(abs(cramers_v(real[ha], real[hb]) - cramers_v(output[ha], output[hb])))
    return 1 - sum(diffs) / len(diffs) if diffs else None


def mean(values):
    values = list(values)
    return sum(values) / len(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tabloom")
    parser.add_argument("--rows", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    resampling_rng = random.Random(args.seed + 1)
    totals = {}
    with tempfile.TemporaryDirectory() as work:
        for name, expression in TABLES.items():
            headers, text_rows = export(name, expression)
            rows = [[typed(v) for v in row] for row in text_rows]
            columns = {h: [row[i] for row in rows] for i, h in enumerate(headers)}
            kinds = {h: column_kind(columns[h]) for h in headers}
            for sample_rows in (12, 100):
                if sample_rows >= len(rows):
                    continue
                sample = rng.sample(rows, sample_rows)
                resampled = [resampling_rng.choice(sample) for _ in range(args.rows)]
                pairs = pair_trend(kinds, columns, {h: [r[i] for r in resampled]
                                                    for i, h in enumerate(headers)})
                if pairs is not None:
                    totals.setdefault((sample_rows, "resampling"), {}).setdefault(
                        "pairs", []).append(pairs)
                sample_path = os.path.join(work, f"{name}_{sample_rows}.xlsx")
                write_sample(sample_path, headers, sample)
                for mode in ("default", "keep-patterns"):
                    out_path = os.path.join(work, f"{name}_{sample_rows}_{mode}.xlsx")
                    command = [args.tabloom, sample_path, "--rows", str(args.rows), "--seed",
                               str(args.seed), "--today", "2024-01-01", "-o", out_path]
                    if mode == "keep-patterns":
                        command.append("--keep-patterns")
                    subprocess.run(command, check=True, capture_output=True)
                    output = read_output(out_path, headers)
                    pairs = pair_trend(kinds, columns, output)
                    if pairs is not None:
                        totals.setdefault((sample_rows, mode), {}).setdefault(
                            "pairs", []).append(pairs)
                        if args.verbose:
                            print(f"{name:14} {sample_rows:4} {mode:13} pairs={pairs:.3f}")
                    for i, h in enumerate(headers):
                        kind, scores = score_column(columns[h], [r[i] for r in sample], output[h])
                        key = (sample_rows, mode)
                        bucket = totals.setdefault(key, {})
                        for metric in ("shape", "kind", "decimals", "blank", "blank_table"):
                            bucket.setdefault(metric, [])
                        for metric, value in scores.items():
                            bucket[metric].append(value)
                        if args.verbose:
                            print(f"{name:14} {sample_rows:4} {mode:13} {h:14} {kind or '-':6} " +
                                  " ".join(f"{k}={v:.3f}" for k, v in sorted(scores.items())))
    print(f"{'sample':>6} {'mode':13} {'columns':>7} {'shape':>6} {'kind':>6} {'decimals':>8} "
          f"{'blank gap':>9} {'vs table':>8} {'pairs':>6}")
    for (sample_rows, mode), bucket in sorted(totals.items()):
        if mode == "resampling":
            print(f"{sample_rows:6} {mode:13} {'':7} {'':6} {'':6} {'':8} {'':9} {'':8} "
                  f"{mean(bucket['pairs']):6.3f}")
            continue
        print(f"{sample_rows:6} {mode:13} {len(bucket['kind']):7} {mean(bucket['shape']):6.3f} "
              f"{mean(bucket['kind']):6.3f} {mean(bucket['decimals']):8.3f} "
              f"{max(bucket['blank']):9.4f} {max(bucket['blank_table']):8.4f} "
              f"{mean(bucket.get('pairs', [])):6.3f}")


if __name__ == "__main__":
    sys.exit(main())
