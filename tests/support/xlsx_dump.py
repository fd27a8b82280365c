#!/usr/bin/env python3
"""Prints a workbook as JSON for the tests: sheets, cells and row heights.

{"sheets": ["List"], "List": {"rtl": true, "maxRow": 7, "maxColumn": 6,
  "cells": {"A1": "...", "B5": true, "A7": "=COUNTA(A5:A6)"}, "heights": {"5": 30.0},
  "widths": {"A": 22.0}}}
"""
import json
import sys

import openpyxl


def main(path):
    wb = openpyxl.load_workbook(path)
    out = {"sheets": wb.sheetnames, "title": wb.properties.title}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    cells[c.coordinate] = c.value
        heights = {str(i): d.height for i, d in ws.row_dimensions.items() if d.height is not None}
        widths = {k: d.width for k, d in ws.column_dimensions.items() if d.width is not None}
        out[ws.title] = {
            "rtl": bool(ws.sheet_view.rightToLeft),
            "maxRow": ws.max_row,
            "maxColumn": ws.max_column,
            "cells": cells,
            "heights": heights,
            "widths": widths,
        }
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
