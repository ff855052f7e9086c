#pragma once
#include "stays/DocumentPrinting.h"

class CHFGrid;

// The cells of a line grid for the document printer: every filled column by its field name and
// every data row as shown. The empty row an emptied grid keeps is no data row.
GridText GridTextOf(const CHFGrid& grid);
