#!/usr/bin/python3
"""Makes the reader's test workbooks in this folder.

Run with the system Python (python3-openpyxl, python3-xlsxwriter) and
LibreOffice installed:  /usr/bin/python3 testdata/reader/make_fixtures.py

Producer-made files show how real programs write workbooks; hand-made ones
cover what no producer writes and the hostile inputs the reader must refuse.
"""
import datetime
import os
import shutil
import subprocess
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
STRICT_MAIN = "http://purl.oclc.org/ooxml/spreadsheetml/main"
STRICT_REL = "http://purl.oclc.org/ooxml/officeDocument/relationships"


def path(name):
    return os.path.join(HERE, name)


def make_openpyxl():
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Customers"
    sheet.append(["CustomerId", "Name", "Amount", "SignupDate", "Active"])
    sheet.append([1, "Ada Lovelace", 120.5, datetime.datetime(2024, 1, 15), True])
    sheet.append([2, "Alan Turing", 99, datetime.datetime(2023, 11, 2, 10, 30), False])
    sheet.append([3, "Grace Hopper", 250.75, datetime.datetime(2024, 3, 1), True])
    orders = book.create_sheet("Orders")
    orders.append(["OrderId", "Total"])
    orders.append([10, 5.5])
    book.save(path("openpyxl.xlsx"))


def make_xlsxwriter():
    import xlsxwriter
    book = xlsxwriter.Workbook(path("xlsxwriter.xlsx"))
    sheet = book.add_worksheet("Orders")
    date_format = book.add_format({"num_format": "yyyy-mm-dd"})
    money_format = book.add_format({"num_format": "$#,##0.00"})
    sheet.write_row(0, 0, ["Id", "Product", "Price", "OrderDate", "Shipped", "Label"])
    rows = [
        (1, "Widget", 9.99, datetime.date(2024, 1, 15), True),
        (2, "Gadget", 250, datetime.date(2024, 2, 29), False),
        (3, "Line\rBreak", 1234.5, datetime.date(2023, 12, 31), True),
    ]
    # Row 2 (the third sheet row) stays blank: the reader drops it.
    for index, (ident, product, price, date, shipped) in enumerate(rows):
        row = index + 1 if index == 0 else index + 2
        sheet.write_number(row, 0, ident)
        sheet.write_string(row, 1, product)
        sheet.write_number(row, 2, price, money_format)
        sheet.write_datetime(row, 3, datetime.datetime.combine(date, datetime.time()), date_format)
        sheet.write_boolean(row, 4, shipped)
        sheet.write_formula(row, 5, '="P"&A%d' % (row + 1), None, "P%d" % ident)
    sheet.write_blank(2, 0, None, money_format)
    book.add_worksheet("Empty")
    book.close()


def convert_with_libreoffice(name, source_name, write_source):
    """Has LibreOffice turn a source document into the fixture `name`.

    `write_source(path)` writes the document that LibreOffice converts; a
    private profile keeps the run apart from any other LibreOffice."""
    work = tempfile.mkdtemp(prefix="tabloom-lo-")
    try:
        source = os.path.join(work, source_name)
        write_source(source)
        subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
             "--convert-to", "xlsx", "--outdir", work, source],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        converted = os.path.splitext(source_name)[0] + ".xlsx"
        shutil.copy(os.path.join(work, converted), path(name))
    finally:
        shutil.rmtree(work)


def make_libreoffice():
    def write_csv(source):
        with open(source, "w", encoding="utf-8") as out:
            out.write("Id,City,Amount,Visited\n")
            out.write("1,Berlin,12.5,2024-01-15\n")
            out.write("2,Lyon,7,2023-06-30\n")
            out.write("3,Porto,1000.25,2022-12-01\n")

    convert_with_libreoffice("libreoffice.xlsx", "libreoffice.csv", write_csv)


def write_package(name, parts, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path(name), "w", compression) as package:
        for part_name, content in parts:
            package.writestr(part_name, content if isinstance(content, bytes) else content.encode("utf-8"))


def root_rels(target="xl/workbook.xml", ns=PKG, rel=REL):
    return ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
            '<Relationship Id="rId1" Type="%s/officeDocument" Target="%s"/></Relationships>' % (ns, rel, target))


def workbook_xml(sheets, main=MAIN, rel=REL, extra=""):
    items = "".join(sheets)
    return ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s">%s<sheets>%s</sheets>'
            '</workbook>' % (main, rel, extra, items))


def workbook_rels(entries, rel=REL):
    items = "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % (i, rel, t, target)
                    for i, t, target in entries)
    return '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">%s</Relationships>' % (PKG, items)


def sheet_xml(rows, main=MAIN):
    return ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>'
            % (main, rows))


def simple_package(name, sheet_rows, extra_parts=(), sheet_name="Data", rels=None):
    parts = [
        ("_rels/.rels", root_rels()),
        ("xl/workbook.xml", workbook_xml(['<sheet name="%s" sheetId="1" r:id="rId1"/>' % sheet_name])),
        ("xl/_rels/workbook.xml.rels", workbook_rels(rels or [("rId1", "worksheet", "worksheets/sheet1.xml")])),
        ("xl/worksheets/sheet1.xml", sheet_rows if isinstance(sheet_rows, bytes) else sheet_xml(sheet_rows)),
    ]
    write_package(name, parts + list(extra_parts))


def make_hand_made():
    # Cells no producer writes this way: an error cell, a shared-string index
    # outside the items (and a `count` that claims more), data beyond the last
    # header, and a data row whose cells have no references.
    shared = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="99">'
              '<si><t>Code</t></si><si><t>Result</t></si><si><r><t>Ri</t></r><r><t>ch</t></r></si></sst>' % MAIN)
    simple_package("handmade-odd-cells.xlsx",
                   '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                   '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="e"><v>#N/A</v></c>'
                   '<c r="C2"><v>99</v></c></row>'
                   '<row r="3"><c r="A3" t="s"><v>7</v></c><c r="B3" t="inlineStr"><is><t>ok_x000D_</t></is></c></row>'
                   '<row><c t="inlineStr"><is><t>first</t></is></c><c t="inlineStr"><is><t>second</t></is></c></row>',
                   [("xl/sharedStrings.xml", shared)],
                   rels=[("rId1", "worksheet", "worksheets/sheet1.xml"),
                         ("rId2", "sharedStrings", "sharedStrings.xml")])

    # A sheet element without a name.
    parts = [
        ("_rels/.rels", root_rels()),
        ("xl/workbook.xml", workbook_xml(['<sheet sheetId="1" r:id="rId1"/>'])),
        ("xl/_rels/workbook.xml.rels", workbook_rels([("rId1", "worksheet", "worksheets/sheet1.xml")])),
        ("xl/worksheets/sheet1.xml", sheet_xml('<row><c r="A1" t="inlineStr"><is><t>Id</t></is></c></row>'
                                               '<row><c r="A2"><v>1</v></c></row>')),
    ]
    write_package("handmade-unnamed-sheet.xlsx", parts)

    # Strict namespaces, prefixed element names, a workbook part not named
    # workbook.xml, absolute targets, a shared-string table without `count`.
    strict_sheet = ('<?xml version="1.0" encoding="UTF-8"?><x:worksheet xmlns:x="%s"><x:sheetData>'
                    '<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="s"><x:v>1</x:v></x:c></x:row>'
                    '<x:row r="2"><x:c r="A2"><x:v>7</x:v></x:c><x:c r="B2" s="1"><x:v>45306</x:v></x:c></x:row>'
                    '</x:sheetData></x:worksheet>' % STRICT_MAIN)
    strict_styles = ('<?xml version="1.0" encoding="UTF-8"?><x:styleSheet xmlns:x="%s"><x:cellXfs count="2">'
                     '<x:xf numFmtId="0"/><x:xf numFmtId="14"/></x:cellXfs></x:styleSheet>' % STRICT_MAIN)
    strict_shared = ('<?xml version="1.0" encoding="UTF-8"?><x:sst xmlns:x="%s"><x:si><x:t>Qty</x:t></x:si>'
                     '<x:si><x:t>Day</x:t></x:si></x:sst>' % STRICT_MAIN)
    parts = [
        ("_rels/.rels", root_rels("/xl/main.xml", rel=STRICT_REL)),
        ("xl/main.xml", '<?xml version="1.0" encoding="UTF-8"?><x:workbook xmlns:x="%s" xmlns:rel="%s">'
                        '<x:sheets><x:sheet name="Strict" sheetId="1" rel:id="rId7"/></x:sheets></x:workbook>'
                        % (STRICT_MAIN, STRICT_REL)),
        ("xl/_rels/main.xml.rels", workbook_rels([("rId7", "worksheet", "/xl/worksheets/one.xml"),
                                                  ("rId8", "sharedStrings", "/xl/strings.xml"),
                                                  ("rId9", "styles", "styles.xml")], rel=STRICT_REL)),
        ("xl/worksheets/one.xml", strict_sheet),
        ("xl/strings.xml", strict_shared),
        ("xl/styles.xml", strict_styles),
    ]
    write_package("handmade-strict.xlsx", parts)

    # The 1904 date system: serial 0 is 1904-01-01.
    styles = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s"><numFmts count="1">'
              '<numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts><cellXfs count="2">'
              '<xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>' % MAIN)
    parts = [
        ("_rels/.rels", root_rels()),
        ("xl/workbook.xml", workbook_xml(['<sheet name="Dates" sheetId="1" r:id="rId1"/>'],
                                         extra='<workbookPr date1904="1"/>')),
        ("xl/_rels/workbook.xml.rels", workbook_rels([("rId1", "worksheet", "worksheets/sheet1.xml"),
                                                      ("rId2", "styles", "styles.xml")])),
        ("xl/worksheets/sheet1.xml", sheet_xml(
            '<row r="1"><c r="A1" t="inlineStr"><is><t>When</t></is></c>'
            '<c r="B1" t="inlineStr"><is><t>Count</t></is></c></row>'
            '<row r="2"><c r="A2" s="1"><v>43844</v></c><c r="B2"><v>43844</v></c></row>')),
        ("xl/styles.xml", styles),
    ]
    write_package("handmade-1904.xlsx", parts)


def make_bad_inputs():
    header = '<row><c r="A1" t="inlineStr"><is><t>Id</t></is></c></row><row><c r="A2"><v>1</v></c></row>'
    with open(path("bad-not-zip.xlsx"), "w") as out:
        out.write("Id,Name\n1,Ada\n")
    # What a password-protected workbook looks like: an OLE compound file.
    with open(path("bad-encrypted.xlsx"), "wb") as out:
        out.write(bytes.fromhex("D0CF11E0A1B11AE1") + bytes(504))

    simple_package("good-minimal.xlsx", header)
    with open(path("good-minimal.xlsx"), "rb") as good:
        data = good.read()
    with open(path("bad-truncated.xlsx"), "wb") as out:
        out.write(data[: len(data) // 2])

    # A stored entry whose bytes no longer match its CRC.
    sheet = sheet_xml(header).encode()
    parts = [("_rels/.rels", root_rels()),
             ("xl/workbook.xml", workbook_xml(['<sheet name="Data" sheetId="1" r:id="rId1"/>'])),
             ("xl/_rels/workbook.xml.rels", workbook_rels([("rId1", "worksheet", "worksheets/sheet1.xml")])),
             ("xl/worksheets/sheet1.xml", sheet)]
    write_package("bad-crc.xlsx", parts, zipfile.ZIP_STORED)
    with open(path("bad-crc.xlsx"), "rb") as f:
        data = bytearray(f.read())
    at = data.find(b"<v>1</v>")
    data[at + 3] = ord("2")
    with open(path("bad-crc.xlsx"), "wb") as out:
        out.write(data)

    # A deflated entry whose recorded uncompressed size is smaller than what
    # it inflates to (in both the local and the central header).
    write_package("bad-size.xlsx", parts)
    with open(path("bad-size.xlsx"), "rb") as f:
        data = bytearray(f.read())
    name = b"xl/worksheets/sheet1.xml"
    true_size = len(sheet).to_bytes(4, "little")
    small = (len(sheet) - 10).to_bytes(4, "little")
    for signature, offset in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
        start = 0
        while True:
            at = data.find(signature, start)
            if at < 0:
                break
            name_at = at + (30 if signature == b"PK\x03\x04" else 46)
            if data[name_at:name_at + len(name)] == name and data[at + offset:at + offset + 4] == true_size:
                data[at + offset:at + offset + 4] = small
            start = at + 4
    with open(path("bad-size.xlsx"), "wb") as out:
        out.write(data)

    # A ZIP bomb: a worksheet that inflates to 80 MiB of spaces.
    bomb = (b'<?xml version="1.0"?><worksheet xmlns="' + MAIN.encode() + b'"><sheetData>' +
            b" " * (80 << 20) + b"</sheetData></worksheet>")
    with zipfile.ZipFile(path("bad-zip-bomb.xlsx"), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as package:
        for part_name, content in parts[:3]:
            package.writestr(part_name, content)
        package.writestr("xl/worksheets/sheet1.xml", bomb)

    laughs = ('<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">'
              + "".join('<!ENTITY lol%d "%s">' % (i, ("&lol%d;" % (i - 1) if i > 1 else "&lol;") * 10)
                        for i in range(1, 10))
              + ']><worksheet xmlns="%s"><sheetData><row><c t="inlineStr"><is><t>&lol9;</t></is></c></row>'
                '</sheetData></worksheet>' % MAIN)
    simple_package("bad-billion-laughs.xlsx", laughs.encode())
    external = ('<?xml version="1.0"?><!DOCTYPE w [<!ENTITY x SYSTEM "file:///etc/passwd">]>'
                '<worksheet xmlns="%s"><sheetData><row><c t="inlineStr"><is><t>&x;</t></is></c></row>'
                '</sheetData></worksheet>' % MAIN)
    simple_package("bad-external-entity.xlsx", external.encode())
    deep = sheet_xml(header.replace("<v>1</v>", "<v>1</v>" + "<x>" * 5000 + "</x>" * 5000))
    simple_package("bad-deep-nesting.xlsx", deep.encode())
    simple_package("bad-invalid-utf8.xlsx",
                   sheet_xml('<row><c t="inlineStr"><is><t>Na\x00me</t></is></c></row>').encode()
                   .replace(b"\x00", b"\xff"))
    simple_package("bad-huge-cell.xlsx",
                   '<row><c t="inlineStr"><is><t>Id</t></is></c></row>'
                   '<row><c t="inlineStr"><is><t>' + "a" * (2 << 20) + '</t></is></c></row>')
    simple_package("bad-outside-target.xlsx", header,
                   rels=[("rId1", "worksheet", "../../outside.xml")])
    simple_package("bad-missing-part.xlsx", header,
                   rels=[("rId1", "worksheet", "worksheets/sheet9.xml")])
    simple_package("bad-chartsheet.xlsx", header,
                   rels=[("rId1", "chartsheet", "worksheets/sheet1.xml")])


def make_fuzz_seeds():
    """Seeds for the reader's fuzzer: whole packages, and the XML parts of a
    few of them joined by 0xFF bytes (the fuzzer builds a package around
    those)."""
    corpus = os.path.join(HERE, "..", "..", "fuzz", "corpus", "reader")
    os.makedirs(corpus, exist_ok=True)
    for name in ("openpyxl", "xlsxwriter", "libreoffice", "handmade-odd-cells", "handmade-strict",
                 "handmade-1904", "handmade-unnamed-sheet", "good-minimal", "bad-crc", "bad-truncated"):
        shutil.copy(path(name + ".xlsx"), corpus)
    for name in ("openpyxl", "xlsxwriter", "handmade-odd-cells"):
        with zipfile.ZipFile(path(name + ".xlsx")) as package:
            names = package.namelist()
            pieces = [package.read(part) if part in names else b""
                      for part in ("xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml")]
        with open(os.path.join(corpus, "parts-%s.bin" % name), "wb") as out:
            out.write(b"\xff".join(pieces))


if __name__ == "__main__":
    make_openpyxl()
    make_xlsxwriter()
    make_libreoffice()
    make_hand_made()
    make_bad_inputs()
    make_fuzz_seeds()
