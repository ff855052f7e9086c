#!/usr/bin/python3
"""Makes the program's own template of the monthly tourism statistics (NIS report).

The program fills a copy of it per cage group: sheet "DATAS", cells B4 (year), B5 (month),
B6 (open days), B7 (municipality), B8 (its NIS code), B9 (multiplier), D7 (enterprise number),
D8 (1) and from row 11 down one line per group of stays (A country, B postcode, C stay aim,
D day of departure, E nights, F animals, G cages). The sheet "Overzicht" sums them with
formulas, which a filled copy keeps.

Run with Debian's python3 and python3-openpyxl:
    /usr/bin/python3 tools/make-nis-template.py resources/Tourstat_Template.xltx
The properties carry a fixed date, so the same script gives the same workbook.
"""
import datetime
import sys

import openpyxl
from openpyxl.styles import Alignment, Font, PatternFill

FIXED = datetime.datetime(2026, 1, 1, 0, 0, 0)
LAST = 500  # the last data row the formulas read


def main(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "DATAS"
    bold = Font(bold=True)
    title = Font(bold=True, size=14)
    head_fill = PatternFill("solid", fgColor="FFC080")

    ws["A1"] = "Maandelijkse toerismestatistiek (NIS)"
    ws["A1"].font = title
    ws["A2"] = "Ingevuld door TavoDierenHotel"
    labels = {4: "Jaar", 5: "Maand", 6: "Open dagen", 7: "Gemeente", 8: "NIS-code", 9: "Vermenigvuldiger"}
    for row, text in labels.items():
        ws.cell(row=row, column=1, value=text).font = bold
    ws["C7"] = "Ondernemingsnummer"
    ws["C7"].font = bold
    ws["C8"] = "Formulier"
    ws["C8"].font = bold
    heads = ["Land", "Postcode", "Doel verblijf", "Dag vertrek", "Nachten", "Dieren", "Kooien"]
    for col, text in enumerate(heads, start=1):
        cell = ws.cell(row=10, column=col, value=text)
        cell.font = bold
        cell.fill = head_fill
        cell.alignment = Alignment(horizontal="center")
    for col, width in zip("ABCDEFG", (18, 12, 14, 12, 10, 10, 10)):
        ws.column_dimensions[col].width = width
    ws.freeze_panes = "A11"

    sums = wb.create_sheet("Overzicht")
    sums["A1"] = "Overzicht van de maand"
    sums["A1"].font = title
    rows = [
        ("Jaar", "=DATAS!B4"),
        ("Maand", "=DATAS!B5"),
        ("Open dagen", "=VALUE(DATAS!B6)"),
        ("Verblijven", f"=COUNTA(DATAS!A11:A{LAST})"),
        ("Kooien", f"=SUM(DATAS!G11:G{LAST})"),
        ("Dieren", f"=SUM(DATAS!F11:F{LAST})"),
        ("Overnachtingen", f"=SUMPRODUCT(DATAS!E11:E{LAST},DATAS!F11:F{LAST})"),
        ("Overnachtingen x vermenigvuldiger", "=B9*VALUE(DATAS!B9)"),
    ]
    for i, (label, formula) in enumerate(rows, start=3):
        sums.cell(row=i, column=1, value=label).font = bold
        sums.cell(row=i, column=2, value=formula)
    sums.column_dimensions["A"].width = 36
    sums.column_dimensions["B"].width = 14

    wb.template = True
    wb.properties.creator = "TavoDierenHotel"
    wb.properties.title = "NIS maandstatistiek"
    wb.properties.created = FIXED
    wb.properties.modified = FIXED
    wb.properties.lastModifiedBy = "TavoDierenHotel"
    wb.save(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/Tourstat_Template.xltx")
