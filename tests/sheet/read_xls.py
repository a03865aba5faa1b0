"""Reads an .xls file with xlrd, an independent reader, for the sheet tests.

  read_xls.py dump FILE         prints the workbook as JSON on stdout
  read_xls.py stream FILE OUT   copies the compound document's "Workbook"
                                stream, as the reader finds it, to OUT

Run with Debian's /usr/bin/python3, which has python3-xlrd.
"""
import io
import json
import sys

import xlrd
import xlrd.compdoc


def dump(path):
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log, verbosity=0)
    out = {"datemode": book.datemode, "sheets": []}
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                item = {
                    "row": r,
                    "col": c,
                    "type": cell.ctype,
                    "value": cell.value,
                    "format": book.format_map[xf.format_key].format_str,
                    "weight": book.font_list[xf.font_index].weight,
                    "bold_flag": bool(book.font_list[xf.font_index].bold),
                }
                if cell.ctype == xlrd.XL_CELL_DATE:
                    item["date"] = list(xlrd.xldate_as_tuple(cell.value, book.datemode))
                cells.append(item)
        widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
        out["sheets"].append(
            {
                "name": sheet.name,
                "nrows": sheet.nrows,
                "ncols": sheet.ncols,
                "cells": cells,
                "widths": widths,
            }
        )
    out["log"] = log.getvalue()
    json.dump(out, sys.stdout, ensure_ascii=False)


def stream(path, target):
    with open(path, "rb") as f:
        data = f.read()
    log = io.StringIO()
    doc = xlrd.compdoc.CompDoc(data, logfile=log)
    content = doc.get_named_stream("Workbook")
    if content is None:
        raise SystemExit("no Workbook stream")
    with open(target, "wb") as f:
        f.write(content)
    sys.stdout.write(log.getvalue())


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "stream":
        stream(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)
