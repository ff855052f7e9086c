/*
 * Stands in for the system's printers during a test. FakeCatalog answers the print code's
 * questions (names, default, bins, duplex) from the test's list, and its Open hands out either a
 * PDF surface writing to the capture's temporary file or a recording surface that the capture
 * remembers as the last one. The capture's constructor clears the printer object and installs the
 * catalog and a PDF-file asker that counts its questions; the destructor undoes both. PdfTextPages
 * reads a PDF back through pdftotext, and PageFaults checks a recording page by page.
 */
#include "tests/support/PrintCapture.h"

#include "core/print/CPrinter.h"
#include "core/print/PdfSurface.h"
#include "core/print/PrintFonts.h"

#include <QFile>
#include <QDebug>
#include <QProcess>

using namespace Qt::StringLiterals;

class FakeCatalog : public PrinterCatalog {
public:
    FakeCatalog(PrintCapture& owner, QList<PrintCapture::FakePrinter> printers, QString defaultName)
        : m_owner(owner), m_printers(std::move(printers)), m_default(std::move(defaultName))
    {
    }
    QStringList Names() const override
    {
        QStringList n;
        for (const auto& p : m_printers)
            n << p.name;
        return n;
    }
    QString DefaultName() const override { return m_default; }
    QList<QPair<QString, int>> Bins(const QString& deviceName) const override
    {
        // An unknown device name gets no bins and no duplex.
        const auto* p = find(deviceName);
        return p ? p->bins : QList<QPair<QString, int>>();
    }
    bool HasDuplex(const QString& deviceName) const override
    {
        const auto* p = find(deviceName);
        return p && p->duplex;
    }
    std::unique_ptr<PrintSurface> Open(const QString& deviceName) override
    {
        const auto* p = find(deviceName);
        if (!p)
            return nullptr;
        // A PDF printer is not recorded, so Recording() keeps pointing at the last recording
        // printer opened.
        if (p->pdf)
            return std::make_unique<PdfSurface>(m_owner.PdfPath());
        auto rec = std::make_unique<RecordingSurface>(p->name);
        DeviceMetrics m = p->metrics;
        // The printer's own duplex flag overrides whatever the metrics carry.
        m.duplex = p->duplex;
        rec->SetMetrics(m);
        m_owner.m_last = rec.get();
        return rec;
    }

private:
    const PrintCapture::FakePrinter* find(const QString& name) const
    {
        for (const auto& p : m_printers)
            if (p.name == name)
                return &p;
        return nullptr;
    }
    PrintCapture& m_owner;
    QList<PrintCapture::FakePrinter> m_printers;
    QString m_default;
};

PrintCapture::PrintCapture(QList<FakePrinter> printers, const QString& defaultName)
{
    // Page flow depends on the fonts' metrics: the log says which fonts this machine drew with.
    static const bool reported = [] {
        for (const QString& family : {u"Arial"_s, u"Courier New"_s, u"FontA11"_s})
            qInfo().noquote() << u"Lettertype %1: %2"_s.arg(family, PrintFonts::Resolved(family));
        return true;
    }();
    Q_UNUSED(reported);
    // Until AnswerPdf changes it, the PDF question is answered with the capture's own file.
    m_answer = PdfPath();
    // A document or surface a previous case left on the printer object must not reach this
    // capture's surfaces.
    Printer().KillDoc();
    Printer().SetSurface(nullptr);
    PrintTargets::SetCatalog(std::make_unique<FakeCatalog>(*this, std::move(printers), defaultName));
    PrintTargets::SetPdfFileAsker([this] {
        ++m_questions;
        return m_answer;
    });
}

PrintCapture::~PrintCapture()
{
    Printer().KillDoc();
    Printer().SetSurface(nullptr);
    PrintTargets::SetCatalog(nullptr);
    PrintTargets::SetPdfFileAsker(nullptr);
}

QString PrintCapture::PdfPath() const { return m_dir.filePath(QStringLiteral("afdruk.pdf")); }

QStringList PrintCapture::PdfPages(PdfText mode) const { return PdfTextPages(PdfPath(), mode); }

QStringList PdfTextPages(const QString& path, PrintCapture::PdfText mode)
{
    if (!QFile::exists(path))
        return {};
    QStringList args;
    if (mode == PrintCapture::PdfText::Layout)
        args << QStringLiteral("-layout");
    else
        args << QStringLiteral("-raw");
    args << path << QStringLiteral("-");
    QProcess p;
    // "-" as the output file makes pdftotext write the text to standard output.
    p.start(QStringLiteral("pdftotext"), args);
    // A missing pdftotext, a failure or a run over 30 seconds all give an empty list, as for a
    // missing file.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so "A\fB\f" splits into "A", "B" and "", and the
    // trailing empty piece is dropped.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString PageFaults(const RecordingSurface& rec, double bottom)
{
    QStringList faults;
    const QList<RecordingSurface::Op> texts = rec.Texts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const RecordingSurface::Op& a = texts[i];
        if (a.text.trimmed().isEmpty())
            continue;
        const QRectF r = a.rect.normalized();
        // Half a twip of slack: with bottom 15000, a text ending at 15000.4 passes, while one
        // ending at 15000.6 is a fault.
        if (r.top() < -0.5 || r.bottom() > bottom + 0.5)
            faults << u"page %1: \"%2\" from %3 to %4, the page ends at %5"_s.arg(a.page).arg(a.text).arg(r.top()).arg(r.bottom()).arg(bottom);
        // Only later texts are compared, so each pair is reported once.
        for (qsizetype k = i + 1; k < texts.size(); ++k) {
            const RecordingSurface::Op& b = texts[k];
            if (b.page != a.page)
                break;  // pages are drawn one after the other
            if (b.text.trimmed().isEmpty())
                continue;
            const QRectF both = r.intersected(b.rect.normalized());
            // Both sides must overlap by more than a twip, so texts that merely touch at an edge
            // are not reported.
            if (both.width() > 1 && both.height() > 1)
                faults << u"page %1: \"%2\" and \"%3\" cover each other by %4 twips"_s.arg(a.page).arg(a.text, b.text).arg(both.height());
        }
    }
    return faults.join(u'\n');
}
