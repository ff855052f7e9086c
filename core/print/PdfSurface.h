#pragma once
#include "core/print/PainterSurface.h"

#include <QString>
#include <functional>
#include <memory>

class QBuffer;
class QPdfWriter;

// Pages written to a PDF file (A4, the margins of a common printer). The file is named when the
// document begins: a fixed path, or the answer of a question to the user ("" drops the printout).
class PdfSurface : public PainterSurface {
public:
    static constexpr double kResolution = 1200;
    static constexpr double kMarginMm = 5;

    explicit PdfSurface(QString path);
    explicit PdfSurface(std::function<QString()> askPath);
    ~PdfSurface() override;

    // The file of the last document begun ("" before).
    QString Path() const { return m_path; }
    // The pages written by the last document.
    int PageCount() const { return m_pages; }

    QString DeviceName() const override;
    void SetPageSetup(const PageSetup& setup) override;
    PageSetup Setup() const override { return m_setup; }
    DeviceMetrics Metrics() const override;
    // Asks for the file (and checks it can be written) before the document begins.
    bool Prepare() override;
    void ForgetPrepared() override { m_prepared.clear(); }

protected:
    QPaintDevice* openDevice() override;
    QPaintDevice* nextPage() override;
    void closeDevice(bool keep) override;
    double unitsPerInchX() const override { return kResolution; }
    double unitsPerInchY() const override { return kResolution; }

private:
    void applyLayout();
    // The file asked for and found writable; "" when none.
    QString askWritable();

    std::function<QString()> m_ask;
    QString m_path;
    QString m_prepared;  // the answer of Prepare, for the next document
    PageSetup m_setup;
    std::unique_ptr<QBuffer> m_bytes;
    std::unique_ptr<QPdfWriter> m_writer;
    int m_pages = 0;
};
