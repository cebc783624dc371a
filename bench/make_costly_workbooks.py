#!/usr/bin/python3
"""Writes workbooks whose reading cost once grew with references, not size.

Usage: bench/make_costly_workbooks.py OUTPUT_FOLDER

- long-shared-string.xlsx: 12,000 data cells (6,000 rows of two columns)
  that all refer to one shared string of 1,000,000 characters;
- ones-header.xlsx: a header row of 16,384 cells that all hold 1;
- shared-header.xlsx: 16,384 header cells that all refer to one shared
  string of 100 characters;
- long-shared-header.xlsx: 16,384 header cells that all refer to one
  shared string of 1,000,000 characters (refused: too much text to keep).

And workbooks whose reading cost once grew with the thread count:
- wide-cells.xlsx: 16,384 headers over 12,000 padded one-cell rows, so
  that a few hundred rows fill each piece (refused: too many cells);
- many-long-shared-strings.xlsx: 31 shared strings of 1,000,000
  characters, cited in turn by 20,000 rows of two columns;
- long-cdata.xlsx: one cell of a 60 MiB CDATA section (refused: too much
  text in a cell);
- distinct-styles.xlsx: 2,400,000 number cells, each with a style index
  of its own.

Each is a few kilobytes; time them with /usr/bin/time -v.
"""
import os
import random
import sys
import zipfile

LETTERS = bytes.maketrans(bytes(range(256)), bytes(97 + b % 26 for b in range(256)))


def letters(count, seed):
    """Random lowercase letters, which deflate too little to look like a ZIP bomb."""
    return random.Random(seed).randbytes(count).translate(LETTERS).decode()

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def column(index):
    letters = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def write(path, sheet_data, shared_strings=None):
    rels = (f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/worksheet" '
            'Target="worksheets/sheet1.xml"/>')
    if shared_strings is not None:
        rels += f'<Relationship Id="rId2" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
    rels += "</Relationships>"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr("[Content_Types].xml",
                         '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                         '<Default Extension="xml" ContentType="application/xml"/></Types>')
        package.writestr("_rels/.rels",
                         f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" '
                         f'Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        package.writestr("xl/workbook.xml",
                         f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
                         '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>')
        package.writestr("xl/_rels/workbook.xml.rels", rels)
        package.writestr("xl/worksheets/sheet1.xml",
                         f'<worksheet xmlns="{MAIN}"><sheetData>{sheet_data}</sheetData></worksheet>')
        if shared_strings is not None:
            package.writestr("xl/sharedStrings.xml",
                             f'<sst xmlns="{MAIN}">' +
                             "".join(f"<si><t>{text}</t></si>" for text in shared_strings) + "</sst>")


def wide_header(cell):
    return ('<row r="1">' + "".join(f'<c r="{column(i)}1" {cell}</c>' for i in range(16384)) +
            '</row><row r="2"><c r="A2"><v>1</v></c></row>')


def main():
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rows = ['<row r="1"><c r="A1" t="inlineStr"><is><t>Notes</t></is></c>'
            '<c r="B1" t="inlineStr"><is><t>Status</t></is></c></row>']
    rows += [f'<row r="{r}"><c r="A{r}" t="s"><v>0</v></c><c r="B{r}" t="s"><v>0</v></c></row>'
             for r in range(2, 6002)]
    write(os.path.join(folder, "long-shared-string.xlsx"), "".join(rows), ["w" * 1_000_000])
    write(os.path.join(folder, "ones-header.xlsx"), wide_header("><v>1</v>"))
    write(os.path.join(folder, "shared-header.xlsx"), wide_header('t="s"><v>0</v>'), ["h" * 100])
    write(os.path.join(folder, "long-shared-header.xlsx"), wide_header('t="s"><v>0</v>'),
          ["h" * 1_000_000])

    header = wide_header("><v>1</v>").split("<row r=\"2\">")[0]
    padding = " " * 400
    write(os.path.join(folder, "wide-cells.xlsx"),
          header + "".join(f'<row r="{r}"><c r="A{r}"><v>1</v></c>{padding}</row>'
                           for r in range(2, 12002)))
    rows = ['<row r="1"><c r="A1" t="inlineStr"><is><t>Notes</t></is></c>'
            '<c r="B1" t="inlineStr"><is><t>Memo</t></is></c></row>']
    rows += [f'<row r="{r}"><c r="A{r}" t="s"><v>{r % 31}</v></c>'
             f'<c r="B{r}" t="s"><v>{(r + 15) % 31}</v></c></row>' for r in range(2, 20002)]
    write(os.path.join(folder, "many-long-shared-strings.xlsx"), "".join(rows),
          [letters(1_000_000, i) for i in range(31)])
    write(os.path.join(folder, "long-cdata.xlsx"),
          '<row r="1"><c r="A1" t="inlineStr"><is><t>Notes</t></is></c></row>'
          '<row r="2"><c r="A2" t="inlineStr"><is><t><![CDATA[' + letters(60 << 20, 0) +
          ']]></t></is></c></row>')
    columns = 8
    rows = ["<row>" + "".join(f'<c t="inlineStr"><is><t>N{i}</t></is></c>'
                              for i in range(columns)) + "</row>"]
    style = 0
    for _ in range(300_000):
        cells = []
        for _ in range(columns):
            style += 1
            cells.append(f'<c s="{style}"><v>7</v></c>')
        rows.append("<row>" + "".join(cells) + "</row>")
    write(os.path.join(folder, "distinct-styles.xlsx"), "".join(rows))


if __name__ == "__main__":
    main()
