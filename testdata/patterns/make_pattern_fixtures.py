#!/usr/bin/python3
"""Makes sample workbooks whose columns show the patterns that
--keep-patterns learns, as two producers write them: openpyxl, and
LibreOffice converting the same rows from CSV.

Run with the system Python (python3-openpyxl) and LibreOffice installed:
  /usr/bin/python3 testdata/patterns/make_pattern_fixtures.py

A ticket list of 40 rows: a gapless TicketId, a repeating customer_id, a
Status mix of 30/8/2, Hours with one decimal, whole Amounts in steps of 50,
a VAT of 7 or 19, Opened times at quarter hours within one working day,
Resolved blank in 10 rows, a Currency that is EUR throughout, and Paid
booleans (openpyxl only: a CSV has no booleans).
"""
import datetime
import os
import random
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
HEADERS = ["TicketId", "customer_id", "Status", "Hours", "Amount", "VAT", "Opened", "Resolved",
           "Currency"]


def rows():
    rng = random.Random(20)
    statuses = ["OK"] * 30 + ["WARN"] * 8 + ["ERR"] * 2
    rng.shuffle(statuses)
    blank_resolved = set(rng.sample(range(40), 10))
    result = []
    for i in range(40):
        opened = datetime.datetime(2024, 3, 5, 8, 0) + datetime.timedelta(
            minutes=15 * rng.randrange(0, 33))
        resolved = None if i in blank_resolved else datetime.datetime(2024, 3, 6) + \
            datetime.timedelta(days=rng.randrange(0, 20))
        result.append([1001 + i, rng.choice([11, 11, 11, 12, 12, 17, 23, 40]), statuses[i],
                       round(rng.uniform(0.5, 12.5), 1), 50 * rng.randrange(2, 60),
                       rng.choice([7, 19, 19]), opened, resolved, "EUR"])
    return result


def make_openpyxl():
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Tickets"
    sheet.append(HEADERS + ["Paid"])
    for i, row in enumerate(rows()):
        sheet.append(row + [i % 3 != 0])
    for row in sheet.iter_rows(min_row=2):
        row[6].number_format = "yyyy-mm-dd hh:mm"
        row[7].number_format = "yyyy-mm-dd"
    book.save(os.path.join(HERE, "openpyxl-tickets.xlsx"))


def make_libreoffice():
    work = tempfile.mkdtemp(prefix="tabloom-lo-")
    try:
        source = os.path.join(work, "libreoffice-tickets.csv")
        with open(source, "w", encoding="utf-8") as out:
            out.write(",".join(HEADERS) + "\n")
            for row in rows():
                cells = []
                for value in row:
                    if value is None:
                        cells.append("")
                    elif isinstance(value, datetime.datetime):
                        cells.append(value.strftime("%Y-%m-%d %H:%M:%S" if value.hour or value.minute
                                                    else "%Y-%m-%d"))
                    else:
                        cells.append(str(value))
                out.write(",".join(cells) + "\n")
        subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
             "--convert-to", "xlsx", "--outdir", work, source],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(work, "libreoffice-tickets.xlsx"),
                    os.path.join(HERE, "libreoffice-tickets.xlsx"))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    make_openpyxl()
    make_libreoffice()
