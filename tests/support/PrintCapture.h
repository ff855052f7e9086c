#pragma once
#include "core/print/PrinterCatalog.h"
#include "core/print/RecordingSurface.h"

#include <QTemporaryDir>

// Printers of a test in place of the system's: each named printer draws on a recording (or, for
// the PDF printer, into a file of a temporary folder), and the PDF file question is answered
// with a file there too. The printer object starts afresh.
class PrintCapture {
public:
    struct FakePrinter {
        FakePrinter(QString n = QString(), DeviceMetrics m = DeviceMetrics::A4(600, false, 4.2), bool d = false,
                    QList<QPair<QString, int>> b = {}, bool toPdf = false)
            : name(std::move(n)), metrics(m), duplex(d), bins(std::move(b)), pdf(toPdf)
        {
        }
        QString name;
        DeviceMetrics metrics = DeviceMetrics::A4(600, false, 4.2);
        bool duplex = false;
        QList<QPair<QString, int>> bins;
        bool pdf = false;  // its pages go to a PDF file
    };
    explicit PrintCapture(QList<FakePrinter> printers = {}, const QString& defaultName = QString());
    ~PrintCapture();

    // The recording of the last recording printer opened (null before).
    RecordingSurface* Recording() const { return m_last; }
    // The file the PDF printer and the PDF question write to.
    QString PdfPath() const;
    // The text of the PDF file, page by page (pdftotext -layout); empty when there is none.
    // The layout (and pdftotext's own reading order) join narrow characters of a small font and
    // lose the blanks between them; the drawing order (pdftotext -raw) keeps every blank.
    enum class PdfText { Layout, DrawingOrder };
    QStringList PdfPages(PdfText mode = PdfText::Layout) const;
    // How often the user was asked for a PDF file.
    int PdfQuestions() const { return m_questions; }
    // The answer to the PDF question ("" cancels); the file path by default.
    void AnswerPdf(const QString& path) { m_answer = path; }

private:
    friend class FakeCatalog;
    QTemporaryDir m_dir;
    RecordingSurface* m_last = nullptr;
    QString m_answer;
    int m_questions = 0;
};

// The text of a PDF file by pdftotext (-layout, or in the order drawn), pages split at form feeds.
QStringList PdfTextPages(const QString& path, PrintCapture::PdfText mode = PrintCapture::PdfText::Layout);

// What the recording does wrong, page by page: a text whose line passes the bottom (twips from the
// top of the printable area) or starts above it, or two texts of one page that cover each other;
// one line per fault, "" when there is none.
QString PageFaults(const RecordingSurface& rec, double bottom);
