#pragma once
#include "stays/DocumentPrinting.h"

class frmPreview;

// The document printer's pages on screen: the same document, drawn page by page into a preview
// window instead of sent to the printer.
namespace modPreview {
// Draws the document into the window (shown before the call), measured as the current printer.
// A slip is not previewed: the window stays empty.
void PrintDocument(const DocumentPrinting::Job& job, frmPreview& previewForm);
// The editor's side: closes an open preview of the same caption, opens a new one, draws the
// document in it and brings it to the front. Answers the window.
frmPreview* ShowDocument(const DocumentPrinting::Job& job, const QString& caption);
}

namespace documents {
// Plugs the preview into the editor's print interface (DocumentPrinting).
void RegisterPreview();
}
