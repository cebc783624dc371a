#!/usr/bin/env python3
"""Writes business-style sample workbooks whose columns hang together:
orders with ship and delivery dates, invoice lines with totals, contacts
with city, state and zip, tickets whose resolution date is blank while open,
and a weekly trend. Used by bench/relations.sh and by hand.

Usage: make_relation_samples.py OUTPUT_DIR [ROWS]
"""
import datetime
import os
import random
import sys

import openpyxl


def save(path, headers, rows, date_columns=()):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sample"
    sheet.append(headers)
    for row in rows:
        sheet.append(row)
    for column in date_columns:
        for cell in sheet[column][1:]:
            cell.number_format = "yyyy-mm-dd"
    book.save(path)


def main():
    out = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20240101)
    start = datetime.datetime(2024, 1, 1)

    orders = []
    for i in range(rows):
        ordered = start + datetime.timedelta(days=rng.randint(0, 300))
        shipped = ordered + datetime.timedelta(days=rng.randint(1, 5))
        delivered = shipped + datetime.timedelta(days=rng.randint(1, 4))
        orders.append([f"ORD-{1001 + i}", rng.choice(["Acme", "Globex", "Initech", "Umbrella"]),
                       ordered, shipped, delivered])
    save(f"{out}/orders.xlsx", ["OrderNo", "Customer", "OrderDate", "ShipDate", "DeliveredDate"],
         orders, date_columns="CDE")

    lines = []
    for i in range(rows):
        quantity = rng.randint(1, 12)
        price = round(rng.uniform(2, 80), 2)
        net = round(quantity * price, 2)
        tax = round(net * 0.19, 2)
        lines.append([f"INV-{2000 + i // 3}", f"SKU-{rng.randint(100, 999)}", quantity, price, net,
                      tax, round(net + tax, 2)])
    save(f"{out}/invoice_lines.xlsx",
         ["Invoice", "Sku", "Quantity", "UnitPrice", "Net", "Tax", "Gross"], lines)

    places = [("Austin", "TX", "73301"), ("Dallas", "TX", "75201"), ("Houston", "TX", "77001"),
              ("Boston", "MA", "02108"), ("Cambridge", "MA", "02139"), ("Denver", "CO", "80202"),
              ("Boulder", "CO", "80302"), ("Seattle", "WA", "98101"), ("Tacoma", "WA", "98402"),
              ("Miami", "FL", "33101"), ("Orlando", "FL", "32801"), ("Portland", "OR", "97201")]
    firsts = ["Ava", "Ben", "Cleo", "Dan", "Eve", "Finn", "Gia", "Hugo", "Ivy", "Jon"]
    lasts = ["Reed", "Stone", "Park", "Lopez", "Nash", "Quinn", "Hale", "Ford"]
    contacts = []
    for i in range(rows):
        city, state, zip_code = rng.choice(places)
        contacts.append([f"{rng.choice(firsts)} {rng.choice(lasts)}", city, state, zip_code])
    save(f"{out}/contacts.xlsx", ["Name", "City", "State", "Zip"], contacts)

    tickets = []
    for i in range(rows):
        status = rng.choices(["Open", "Pending", "Resolved", "Closed"], [3, 2, 4, 3])[0]
        created = start + datetime.timedelta(days=rng.randint(0, 200), hours=rng.randint(8, 17))
        resolved = (created + datetime.timedelta(hours=rng.randint(1, 96))
                    if status in ("Resolved", "Closed") else None)
        tickets.append([f"TCK-{104000 + i}", status, rng.choice(["Low", "Normal", "High"]),
                        created, resolved])
    save(f"{out}/tickets.xlsx", ["Ticket", "Status", "Priority", "CreatedAt", "ResolvedAt"],
         tickets)

    trend = []
    for i in range(rows):
        week = start + datetime.timedelta(weeks=i)
        co2 = round(410 + i * 0.05 + rng.gauss(0, 0.4), 2)
        visitors = int(1000 + 12 * i + rng.gauss(0, 60))
        trend.append([week, co2, visitors, round(visitors * rng.uniform(2.5, 3.5), 2)])
    save(f"{out}/trend.xlsx", ["Week", "Co2", "Visitors", "Revenue"], trend, date_columns="A")


if __name__ == "__main__":
    main()
