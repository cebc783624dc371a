#!/usr/bin/python3
"""Writes examples/customers.xlsx, the bundled sample workbook.

Run with Debian's python3 and python3-openpyxl:  /usr/bin/python3 examples/make_customers.py
"""
import datetime
import pathlib

import openpyxl

ROWS = [
    (1, "Ava Thompson", "ava.thompson@example.com", "NY", 1250.00, datetime.date(2023, 1, 14), "Active"),
    (2, "Liam Carter", "liam.carter@example.com", "CA", 89.99, datetime.date(2023, 2, 3), "Active"),
    (3, "Mia Rodriguez", "mia.rodriguez@example.com", "TX", 432.50, datetime.date(2023, 3, 22), "Pending"),
    (4, "Noah Bennett", "noah.bennett@example.com", "FL", 15.75, datetime.date(2023, 4, 9), "Inactive"),
    (5, "Emma Hughes", "emma.hughes@example.com", "WA", 2100.00, datetime.date(2023, 5, 30), "Active"),
    (6, "Lucas Price", "lucas.price@example.com", "IL", 640.25, datetime.date(2023, 6, 18), "Closed"),
    (7, "Olivia Reed", "olivia.reed@example.com", "NY", 78.40, datetime.date(2023, 7, 7), "Active"),
    (8, "Ethan Brooks", "ethan.brooks@example.com", "CA", 999.00, datetime.date(2023, 8, 25), "Pending"),
    (9, "Sophia Gray", "sophia.gray@example.com", "MA", 310.10, datetime.date(2023, 9, 12), "Active"),
    (10, "James Foster", "james.foster@example.com", "TX", 1575.60, datetime.date(2023, 10, 1), "Inactive"),
    (11, "Harper Wells", "harper.wells@example.com", "CO", 54.30, datetime.date(2023, 11, 19), "Active"),
    (12, "Elijah Ward", "elijah.ward@example.com", "GA", 820.00, datetime.date(2023, 12, 5), "Active"),
]


def main() -> None:
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "Customers"
    sheet.append(["CustomerId", "Name", "Email", "State", "Amount", "SignupDate", "Status"])
    for row in ROWS:
        sheet.append(list(row))
    for cell in sheet["E"][1:]:
        cell.number_format = '"$"#,##0.00'
    for cell in sheet["F"][1:]:
        cell.number_format = "yyyy-mm-dd"
    workbook.save(pathlib.Path(__file__).with_name("customers.xlsx"))


if __name__ == "__main__":
    main()
