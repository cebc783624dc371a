#!/usr/bin/python3
"""Writes the 10-column customers sample the benchmarks read.

    bench/make_sample.py OUTPUT.xlsx [ROWS [COPIES]]

ROWS (default 12) data rows below the header row: id, name, e-mail, state,
money amount, signup date, status, phone, address and a boolean. COPIES
(default 1) repeats those ten columns side by side, headers numbered from the
second copy on ("Amount2"), for a wide sheet. Rows past the
first twelve repeat their shapes with new ids and varied values, so a large
sample reads like a real one. Needs Debian's python3-openpyxl.
"""
import datetime
import random
import sys

import openpyxl

HEADERS = ["CustomerId", "Name", "Email", "State", "Amount", "SignupDate", "Status",
           "Phone", "Address", "IsActive"]
FIRST = ["Ava", "Liam", "Mia", "Noah", "Emma", "Lucas", "Olivia", "Ethan", "Sophia", "James",
         "Harper", "Elijah"]
LAST = ["Thompson", "Carter", "Rodriguez", "Bennett", "Hughes", "Price", "Reed", "Brooks",
        "Gray", "Foster", "Wells", "Ward"]
STATES = ["NY", "CA", "TX", "FL", "WA", "IL", "MA", "CO", "GA"]
STATUSES = ["Active", "Active", "Pending", "Inactive", "Closed"]
STREETS = ["Main St", "Oak Ave", "Pine Rd", "Maple Dr", "Cedar Ln", "Elm St"]


def row(index: int, rng: random.Random) -> list:
    first = FIRST[index % len(FIRST)]
    last = LAST[(index * 7 + index // len(FIRST)) % len(LAST)]
    return [
        index + 1,
        f"{first} {last}",
        f"{first.lower()}.{last.lower()}@example.com",
        STATES[rng.randrange(len(STATES))],
        round(rng.uniform(10, 2500), 2),
        datetime.date(2023, 1, 1) + datetime.timedelta(days=rng.randrange(365)),
        STATUSES[rng.randrange(len(STATUSES))],
        f"({rng.randrange(200, 999)}) {rng.randrange(200, 999)}-{rng.randrange(10000):04d}",
        f"{rng.randrange(1, 9999)} {STREETS[rng.randrange(len(STREETS))]}",
        rng.random() < 0.7,
    ]


def main() -> None:
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    rows = int(sys.argv[2]) if len(sys.argv) >= 3 else 12
    copies = int(sys.argv[3]) if len(sys.argv) == 4 else 1
    rng = random.Random(12)
    workbook = openpyxl.Workbook(write_only=True)
    sheet = workbook.create_sheet("Customers")
    sheet.append([header + (str(copy + 1) if copy else "")
                  for copy in range(copies) for header in HEADERS])
    money = openpyxl.styles.NamedStyle(name="money", number_format='"$"#,##0.00')
    day = openpyxl.styles.NamedStyle(name="day", number_format="yyyy-mm-dd")
    for index in range(rows):
        values = row(index, rng) * copies
        cells = []
        for column, value in enumerate(values):
            column %= len(HEADERS)
            cell = openpyxl.cell.WriteOnlyCell(sheet, value=value)
            if column == 4:
                cell.style = money
            elif column == 5:
                cell.style = day
            cells.append(cell)
        sheet.append(cells)
    workbook.save(sys.argv[1])


if __name__ == "__main__":
    main()
