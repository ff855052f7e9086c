#pragma once
#include "stays/DocumentPrinting.h"

class CPrinter;

// The document printer's entry: one document of a reservation or a separate bill, from the
// print field bag gTotals (an empty bag when none is made) and the caller's grids.
namespace modPrint {
// Prints on the invoice printer of this workstation (its trays and duplex from the settings), or
// on the slip printer when SLIP_PRINTER is "YES" and an invoice is asked. Reports its own errors.
void PrintDocument(const DocumentPrinting::Job& job);
// Before PrintDocument: the printer it will choose made current and the user asked where the
// document goes when that is a PDF file. False when the user cancelled; reports its own errors.
bool PrepareDocument(const DocumentPrinting::Job& job);
// The same document drawn on a printer object as it is set up (the preview's pages, a PDF file),
// without choosing a printer; the pages are ended. A slip is not drawn. Answers the pages drawn.
int DrawDocument(CPrinter& printer, const DocumentPrinting::Job& job);
}

namespace documents {
// Plugs the printer into the editor's print interface (DocumentPrinting).
void RegisterPrinting();
}
