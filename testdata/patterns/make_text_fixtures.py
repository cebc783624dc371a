#!/usr/bin/python3
"""Makes the business-style workbooks whose codes, e-mails, names and comments
--keep-patterns must keep in shape without copying them.

Run with the system Python (python3-openpyxl, python3-xlsxwriter):
  /usr/bin/python3 testdata/patterns/make_text_fixtures.py

The same kinds of columns come from two producers, so that the command-line
tests see each producer's way of storing texts (shared strings from both,
written in different orders and with different styles).
"""
import os

import openpyxl
import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))

FIRST = ["Ava", "Liam", "Noah", "Emma", "Olivia", "Ethan", "Mia", "Lucas", "Sophia", "James",
         "Harper", "Amelia"]
LAST = ["Thompson", "Brown", "Smith", "Garcia", "Miller", "Davis", "Wilson", "Moore", "Taylor",
        "Clark", "Lewis", "Walker"]
COMMENTS = [
    "Customer asked for a refund after the second delivery.",
    "Delivery was late, customer satisfied with the refund.",
    "Asked for a new invoice with the corrected address.",
    "Second delivery arrived damaged, replacement sent.",
    "Customer satisfied, no further action.",
    "Invoice corrected and sent again to the customer.",
    "Paid by card, receipt sent by e-mail.",
    "Customer called twice about the late delivery.",
    "Replacement arrived, customer asked to close the ticket.",
    "Refund approved after the damaged delivery.",
    "Address corrected before the second delivery.",
    "No answer from the customer, ticket closed.",
]
SERIALS = ["SN-D6CD-X6LW", "SN-7KQ2-P0ZA", "SN-AB12-9CDE", "SN-Q4RT-M8NB", "SN-ZX90-3KLP",
           "SN-HH5J-2WQE", "SN-PL0K-7YTR", "SN-3MNB-VC8X", "SN-W2ER-T6YU", "SN-J8KL-5ASD",
           "SN-C4VB-N1MQ", "SN-R7TY-U3IO"]
SKUS = ["SKU-QX-0042", "SKU-AB-0007", "SKU-ZZ-0310", "SKU-KM-0120", "SKU-TR-0088", "SKU-PL-0255",
        "SKU-AA-0019", "SKU-QW-0199", "SKU-ER-0064", "SKU-NB-0231", "SKU-VC-0150", "SKU-HG-0003"]
TICKETS = [104233, 104211, 104301, 104299, 104250, 104277, 104205, 104288, 104262, 104240,
           104219, 104295]
CARDS = ["9825", "0113", "4410", "7781", "5032", "2296", "8807", "1154", "6649", "3370", "0921",
         "4488"]
MODELS = ["A5500", "A12", "A730", "A8800", "A99", "A4100", "A250", "A7300", "A61", "A1900",
          "A3050", "A870"]
DOMAINS = ["example.com", "example.com", "example.com", "mail.example", "example.com",
           "mail.example", "example.com", "example.com", "corp.example", "example.com",
           "mail.example", "example.com"]


def invoice_rows():
    header = ["InvoiceNo", "OrderRef", "SKU", "Serial", "Card", "Ticket", "Model", "Name",
              "Email", "Phone", "Comment"]
    rows = []
    for i in range(12):
        rows.append([
            "INV-2024-%05d" % (17 + i * 3),
            "ORD/%d/%04d" % (2023 + (i % 2), 91 + i),
            SKUS[i],
            SERIALS[i],
            "****" + CARDS[i],
            "TCK-%d" % TICKETS[i],
            MODELS[i],
            FIRST[i] + " " + LAST[i],
            "%s.%s@%s" % (FIRST[i].lower(), LAST[i].lower(), DOMAINS[i]),
            "(%03d) %03d-%04d" % (201 + i * 37, 310 + i * 53, 1000 + i * 701),
            COMMENTS[i],
        ])
    return header, rows


def contact_rows():
    header = ["contact_ref", "first_name", "last_name", "email", "mobile", "notes"]
    rows = []
    for i in range(12):
        j = (i * 5) % 12
        rows.append([
            "C%06d" % (4410 + i),
            FIRST[j],
            LAST[(j + 3) % 12],
            "%s%s@%s" % (FIRST[j][0].lower(), LAST[(j + 3) % 12].lower(), DOMAINS[i]),
            "+1 555 %03d %04d" % (120 + i * 7, 3000 + i * 411),
            COMMENTS[(i + 4) % 12],
        ])
    return header, rows


def write_openpyxl(name, sheet, header, rows):
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = sheet
    ws.append(header)
    for row in rows:
        ws.append(row)
    book.save(os.path.join(HERE, name))


def write_xlsxwriter(name, sheet, header, rows):
    book = xlsxwriter.Workbook(os.path.join(HERE, name))
    ws = book.add_worksheet(sheet)
    bold = book.add_format({"bold": True})
    ws.write_row(0, 0, header, bold)
    for r, row in enumerate(rows, start=1):
        ws.write_row(r, 0, row)
    book.close()


if __name__ == "__main__":
    write_openpyxl("openpyxl-invoices.xlsx", "Invoices", *invoice_rows())
    write_xlsxwriter("xlsxwriter-invoices.xlsx", "Invoices", *invoice_rows())
    write_openpyxl("openpyxl-contacts.xlsx", "Contacts", *contact_rows())
    write_xlsxwriter("xlsxwriter-contacts.xlsx", "Contacts", *contact_rows())
