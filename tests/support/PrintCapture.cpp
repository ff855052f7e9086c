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
        if (p->pdf)
            return std::make_unique<PdfSurface>(m_owner.PdfPath());
        auto rec = std::make_unique<RecordingSurface>(p->name);
        DeviceMetrics m = p->metrics;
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
    m_answer = PdfPath();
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
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
