#pragma once
// Reads a workbook back for a test (python3 with openpyxl, tests/support/xlsx_dump.py).
//
//   const QJsonObject book = vsc::test::readXlsx(file);
//   const QJsonObject list = book["List"].toObject();
//   list["cells"]["A5"], list["heights"]["5"], list["rtl"], book["sheets"]

#include <QJsonObject>
#include <QString>

namespace vsc::test {

// The workbook as JSON (see xlsx_dump.py); an empty object with "error" when it
// cannot be read.
QJsonObject readXlsx(const QString& file);

}  // namespace vsc::test
