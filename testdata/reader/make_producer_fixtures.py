#!/usr/bin/python3
"""Makes the reader's test workbooks in the styles of more producers.

Run with the system Python (python3-openpyxl, python3-xlsxwriter) and
LibreOffice installed:  /usr/bin/python3 testdata/reader/make_producer_fixtures.py

Each file holds a few rows that show how one producer writes a feature the
reader must type as the producer's own program shows it.
"""
import datetime
import os
import shutil
import sys

sys.dont_write_bytecode = True
from make_fixtures import convert_with_libreoffice, path, simple_package  # noqa: E402


def fods_start(extra_namespace=""):
    """The start of a flat spreadsheet document up to its automatic styles."""
    namespaces = [
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"',
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"',
        'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"',
        'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"',
    ] + ([extra_namespace] if extra_namespace else [])
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"\n'
            + "".join(" " + n + "\n" for n in namespaces)
            + ' office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n'
            "<office:automatic-styles>\n")


# A sheet of typed cells whose table starts in B2, below a first row that is
# only resized: LibreOffice writes that row as a `row` element without cells.
TALL_FIRST_ROW_FODS = fods_start() + """ <number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:time-style style:name="N2"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:time-style>
 <number:currency-style style:name="N3"><number:currency-symbol>€</number:currency-symbol><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
 <number:percentage-style style:name="N4"><number:number number:decimal-places="1" number:min-integer-digits="1"/><number:text>%%</number:text></number:percentage-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="ce3" style:family="table-cell" style:data-style-name="N3"/>
 <style:style style:name="ce4" style:family="table-cell" style:data-style-name="N4"/>
 <style:style style:name="ro1" style:family="table-row"><style:table-row-properties style:row-height="0.9in" style:use-optimal-row-height="false"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Offset">
 <table:table-row table:style-name="ro1"><table:table-cell/></table:table-row>
 <table:table-row><table:table-cell/>%s</table:table-row>
 <table:table-row><table:table-cell/>%s</table:table-row>
 <table:table-row><table:table-cell/>%s</table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
"""


def text_cell(text):
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % text


def typed_row(day, clock, price, share, ok, qty, name):
    return "".join([
        '<table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="%s"/>' % day,
        '<table:table-cell table:style-name="ce2" office:value-type="time" office:time-value="%s"/>' % clock,
        '<table:table-cell table:style-name="ce3" office:value-type="currency" office:currency="EUR" '
        'office:value="%s"/>' % price,
        '<table:table-cell table:style-name="ce4" office:value-type="percentage" office:value="%s"/>' % share,
        '<table:table-cell office:value-type="boolean" office:boolean-value="%s"/>' % ok,
        '<table:table-cell office:value-type="float" office:value="%s"/>' % qty,
        text_cell(name),
    ])


def make_libreoffice_offset_table():
    def write_fods(source):
        header = "".join(text_cell(name) for name in ("When", "Clock", "Price", "Share", "Ok", "Qty", "Name"))
        with open(source, "w", encoding="utf-8") as out:
            out.write(TALL_FIRST_ROW_FODS % (
                header,
                typed_row("2024-01-15", "PT09H30M00S", "12.5", "0.125", "true", "42", "Ada"),
                typed_row("2023-06-30", "PT17H05M00S", "1000", "0.5", "false", "7.25", "Bob")))

    convert_with_libreoffice("libreoffice-offset-table.xlsx", "libreoffice-offset-table.fods", write_fods)


# A customer sheet as a German user of LibreOffice would format it: dates
# day first with dots, amounts in euros, and widened columns.
EUROPEAN_FODS = fods_start('xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"') + """ <number:date-style style:name="N1"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
 <number:currency-style style:name="N2"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text><number:currency-symbol number:language="de" number:country="DE">€</number:currency-symbol></number:currency-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="0.5in"/></style:style>
 <style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="1.8in"/></style:style>
 <style:style style:name="co3" style:family="table-column"><style:table-column-properties style:column-width="1.3in"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Kunden">
 <table:table-column table:style-name="co1"/>
 <table:table-column table:style-name="co2"/>
 <table:table-column table:style-name="co3" table:number-columns-repeated="2"/>
 <table:table-row>%s</table:table-row>
%s
</table:table></office:spreadsheet></office:body></office:document>
"""


def make_libreoffice_european_formats():
    def row(ident, name, amount, day):
        return "<table:table-row>" + "".join([
            '<table:table-cell office:value-type="float" office:value="%d"/>' % ident,
            text_cell(name),
            '<table:table-cell table:style-name="ce2" office:value-type="currency" office:currency="EUR" '
            'office:value="%s"/>' % amount,
            '<table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="%s"/>' % day,
        ]) + "</table:table-row>"

    def write_fods(source):
        header = "".join(text_cell(name) for name in ("CustomerId", "Name", "Amount", "SignupDate"))
        rows = "\n".join([row(1, "Anna Schmidt", "1234.5", "2024-01-15"),
                          row(2, "Jonas Weber", "89.9", "2023-11-02"),
                          row(3, "Lena Fischer", "15000", "2024-03-01")])
        with open(source, "w", encoding="utf-8") as out:
            out.write(EUROPEAN_FODS % (header, rows))

    convert_with_libreoffice("libreoffice-european-formats.xlsx", "libreoffice-european-formats.fods",
                             write_fods)


def make_openpyxl_percent_thousands():
    """Shares as percentages with one decimal, counts with thousands
    separators, one column left in General and a widened column."""
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Stores"
    sheet.append(["StoreId", "Share", "Visitors", "Rating"])
    rows = ((1, 0.125, 12500, 4.5), (2, 0.5, 1200, 3.9), (3, 0.0625, 980000, 4.1), (4, 0.25, 5000, 4.8))
    for ident, share, visitors, rating in rows:
        sheet.append([ident, share, visitors, rating])
        # The last share stays in General: the column still takes the
        # percentage, the format most of its cells carry.
        if ident < 4:
            sheet.cell(row=ident + 1, column=2).number_format = "0.0%"
        sheet.cell(row=ident + 1, column=3).number_format = "#,##0"
    sheet.column_dimensions["C"].width = 17.5
    book.save(path("openpyxl-percent-thousands.xlsx"))


def make_xlsxwriter_1904_times():
    """Dates, times of day and durations in a workbook of the 1904 date
    system: only the dates count from 1904."""
    import xlsxwriter
    book = xlsxwriter.Workbook(path("xlsxwriter-1904-times.xlsx"), {"date_1904": True})
    sheet = book.add_worksheet("Shifts")
    formats = [book.add_format({"num_format": code})
               for code in ("yyyy-mm-dd", "h:mm AM/PM", "[h]:mm:ss", "dd/mm/yyyy hh:mm", "#,##0")]
    sheet.write_row(0, 0, ["Day", "Start", "Worked", "Logged", "Badge"])
    rows = [
        (datetime.date(2024, 1, 15), datetime.time(9, 30), datetime.timedelta(hours=30, minutes=15),
         datetime.datetime(2024, 1, 16, 18, 0), 40001),
        (datetime.date(2023, 6, 30), datetime.time(17, 5), datetime.timedelta(minutes=45),
         datetime.datetime(2023, 7, 1, 6, 30), 40002),
    ]
    for index, row in enumerate(rows):
        for column, (value, cell_format) in enumerate(zip(row, formats)):
            if isinstance(value, int):
                sheet.write_number(index + 1, column, value, cell_format)
            else:
                sheet.write_datetime(index + 1, column, value, cell_format)
    book.close()


# Times of day and durations as LibreOffice writes them: a clock time, an
# elapsed time that runs past 24 hours, and a date with its time of day.
TIMES_FODS = fods_start() + """ <number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:time-style style:name="N2"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:time-style>
 <number:time-style style:name="N3" number:truncate-on-overflow="false"><number:hours/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
 <number:date-style style:name="N4"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="ce3" style:family="table-cell" style:data-style-name="N3"/>
 <style:style style:name="ce4" style:family="table-cell" style:data-style-name="N4"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Shifts">
%s
</table:table></office:spreadsheet></office:body></office:document>
"""


def make_libreoffice_times():
    def cell(style, value_type, attribute, value):
        return ('<table:table-cell table:style-name="%s" office:value-type="%s" office:%s="%s"/>'
                % (style, value_type, attribute, value))

    def write_fods(source):
        rows = ["<table:table-row>%s</table:table-row>"
                % "".join(text_cell(name) for name in ("Day", "Start", "Worked", "Logged"))]
        for day, start, worked, logged in (
                ("2024-01-15", "PT09H30M00S", "PT30H15M00S", "2024-01-16T18:00:00"),
                ("2024-01-16", "PT17H05M00S", "PT00H45M00S", "2024-01-17T06:30:00"),
                ("2024-01-18", "PT06H00M00S", "PT08H00M00S", "2024-01-19T12:00:00")):
            rows.append("<table:table-row>%s</table:table-row>" % "".join([
                cell("ce1", "date", "date-value", day),
                cell("ce2", "time", "time-value", start),
                cell("ce3", "time", "time-value", worked),
                cell("ce4", "date", "date-value", logged)]))
        with open(source, "w", encoding="utf-8") as out:
            out.write(TIMES_FODS % "\n".join(rows))

    convert_with_libreoffice("libreoffice-times.xlsx", "libreoffice-times.fods", write_fods)


def make_openpyxl_times():
    """A shift plan as openpyxl writes it: clock times and durations in the
    built-in time formats and in custom ones, beside a date and a date with a
    time of day."""
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Shifts"
    columns = [("Day", "yyyy-mm-dd"), ("Start", "h:mm"), ("End", "hh:mm:ss AM/PM"),
               ("Break", "mm:ss.0"), ("Worked", "[h]:mm:ss"), ("Lap", "[mm]:ss"),
               ("Logged", "m/d/yy h:mm")]
    sheet.append([name for name, _ in columns])
    rows = [
        (datetime.date(2024, 1, 15), datetime.time(9, 30), datetime.time(17, 45),
         datetime.timedelta(minutes=30), datetime.timedelta(hours=30, minutes=15),
         datetime.timedelta(minutes=75), datetime.datetime(2024, 1, 16, 18, 0)),
        (datetime.date(2024, 1, 16), datetime.time(6, 0), datetime.time(14, 15),
         datetime.timedelta(minutes=45, seconds=30), datetime.timedelta(hours=8),
         datetime.timedelta(minutes=4, seconds=30), datetime.datetime(2024, 1, 17, 6, 30)),
        (datetime.date(2024, 1, 18), datetime.time(22, 0), datetime.time(6, 0),
         datetime.timedelta(minutes=15), datetime.timedelta(minutes=45),
         datetime.timedelta(minutes=120), datetime.datetime(2024, 1, 19, 12, 0)),
    ]
    for row in rows:
        sheet.append(list(row))
    for column, (_, code) in enumerate(columns, start=1):
        for row in range(2, len(rows) + 2):
            sheet.cell(row=row, column=column).number_format = code
    book.save(path("openpyxl-times.xlsx"))


def make_streaming_writer():
    """Cells as streaming writers of other languages write them: inline
    strings (plain and rich), `t="n"`, exponents, no references, and a style
    index on every cell although the package has no styles part."""
    def inline(text):
        return '<c t="inlineStr" s="0"><is><t>%s</t></is></c>' % text
    rows = ("<row>" + inline("Id") + inline("Name") + inline("Amount") + inline("Joined") + "</row>"
            '<row><c t="n" s="0"><v>1</v></c><c t="inlineStr" s="0"><is><r><t>Ri</t></r>'
            '<r><rPr><b/></rPr><t xml:space="preserve">ch </t></r></is></c>'
            '<c t="n" s="0"><v>1.5E-3</v></c><c t="n" s="0"><v>45306</v></c></row>'
            '<row><c t="n" s="0"><v>2</v></c>' + inline("Bo") +
            '<c t="n" s="0"><v>2.5e+2</v></c><c t="n" s="0"><v>4.5307E4</v></c></row>')
    simple_package("handmade-streaming-writer.xlsx", rows, sheet_name="Stream")


def make_openpyxl_hidden_first_sheet():
    """A hidden lookup sheet before the data, as a workbook template keeps
    its lists."""
    import openpyxl
    book = openpyxl.Workbook()
    secret = book.active
    secret.title = "Secret"
    for code in ("alpha", "beta", "gamma"):
        secret.append([code])
    secret.sheet_state = "hidden"
    data = book.create_sheet("Data")
    data.append(["OrderId", "Customer", "Amount"])
    for row in ((1, "Ada", 12.5), (2, "Bob", 7.25), (3, "Cy", 100.0)):
        data.append(list(row))
    book.save(path("openpyxl-hidden-first-sheet.xlsx"))


def make_openpyxl_title_above_table():
    """A report sheet: a title in A1 and the table from C5."""
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Report"
    sheet["A1"] = "Prepared by Finance"
    for column, header in enumerate(("Order", "Qty", "Price"), start=3):
        sheet.cell(row=5, column=column, value=header)
    for offset, row in enumerate((("A-1", 2, 9.5), ("A-2", 1, 20.0), ("A-3", 5, 3.25))):
        for column, value in enumerate(row, start=3):
            sheet.cell(row=6 + offset, column=column, value=value)
    book.save(path("openpyxl-title-above-table.xlsx"))


def make_libreoffice_hidden_first_sheet_and_title():
    """A hidden first sheet, then a visible one whose table sits below a
    title, as LibreOffice saves them. LibreOffice keeps a sheet hidden that
    it opens hidden, so openpyxl writes the document it converts."""
    import openpyxl
    import subprocess
    import tempfile
    work = tempfile.mkdtemp(prefix="tabloom-lo-")
    try:
        book = openpyxl.Workbook()
        secret = book.active
        secret.title = "Secret"
        for code in ("alpha", "beta", "gamma"):
            secret.append([code])
        secret.sheet_state = "hidden"
        data = book.create_sheet("Data")
        data["A1"] = "Prepared by Finance"
        for column, header in enumerate(("Order", "Qty", "Price"), start=3):
            data.cell(row=5, column=column, value=header)
        for offset, row in enumerate((("A-1", 2, 9.5), ("A-2", 1, 20.0), ("A-3", 5, 3.25))):
            for column, value in enumerate(row, start=3):
                data.cell(row=6 + offset, column=column, value=value)
        book.active = 1
        source = os.path.join(work, "source.xlsx")
        book.save(source)
        out = os.path.join(work, "out")
        subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
             "--convert-to", "xlsx", "--outdir", out, source],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(out, "source.xlsx"), path("libreoffice-hidden-first-sheet-title.xlsx"))
    finally:
        shutil.rmtree(work)

def make_openpyxl_formulas_and_totals():
    """Order lines as a library that does not calculate writes them: each
    line total a formula without a saved result, and a totals row last."""
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Orders"
    sheet.append(["order_ref", "qty", "price", "line_total"])
    lines = (("R-100", 2, 9.5), ("R-101", 1, 20.0), ("R-102", 5, 3.25), ("R-103", 3, 4.0))
    for index, (ref, qty, price) in enumerate(lines, start=2):
        sheet.append([ref, qty, price, "=B%d*C%d" % (index, index)])
    sheet.append(["TOTAL", sum(line[1] for line in lines), sum(line[2] for line in lines)])
    book.save(path("openpyxl-formulas-totals.xlsx"))


def copy_fuzz_seeds():
    corpus = os.path.join(os.path.dirname(path("")), "..", "..", "fuzz", "corpus", "reader")
    os.makedirs(corpus, exist_ok=True)
    for name in ("libreoffice-offset-table", "xlsxwriter-1904-times", "handmade-streaming-writer",
                 "libreoffice-times", "openpyxl-times",
                 "libreoffice-european-formats", "openpyxl-percent-thousands",
                 "openpyxl-hidden-first-sheet", "openpyxl-title-above-table",
                 "libreoffice-hidden-first-sheet-title", "openpyxl-formulas-totals"):
        shutil.copy(path(name + ".xlsx"), corpus)


if __name__ == "__main__":
    make_libreoffice_offset_table()
    make_xlsxwriter_1904_times()
    make_streaming_writer()
    make_libreoffice_times()
    make_openpyxl_times()
    make_libreoffice_european_formats()
    make_openpyxl_percent_thousands()
    make_openpyxl_hidden_first_sheet()
    make_openpyxl_title_above_table()
    make_libreoffice_hidden_first_sheet_and_title()
    make_openpyxl_formulas_and_totals()
    copy_fuzz_seeds()
