"""Prints what openpyxl reads from a workbook, one line per cell.

Usage: dump_with_openpyxl.py WORKBOOK

Line format: the sheet title first, then for every cell of every row
"<reference> <python type> <repr of value> <number format>". Used by the
writer's tests as an independent reader of the files it writes.
"""
import sys
import warnings

import openpyxl

# Any warning (such as the one for a stylesheet without a default cell
# style) is a fault of the workbook under test: fail on it.
warnings.simplefilter("error")


def main():
    workbook = openpyxl.load_workbook(sys.argv[1])
    print("sheets", workbook.sheetnames)
    sheet = workbook.worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            print(cell.coordinate, type(cell.value).__name__, repr(cell.value),
                  cell.number_format)


if __name__ == "__main__":
    main()
