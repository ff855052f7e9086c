#pragma once
#include "core/print/PrintSurface.h"

#include <QList>

// A surface that keeps what was drawn, for tests: every operation with its page, position, font
// and colours, on a device whose measures the test chooses (A4 at 600 dots per inch by default).
class RecordingSurface : public PrintSurface {
public:
    struct Op {
        enum Kind { Text,
                    Line,
                    Box,
                    Picture } kind = Text;
        int page = 1;
        QRectF rect;  // text: its top-left and measured size; line: from its first to its second point
        QString text;
        QString fontFamily;
        double fontSize = 0;  // points
        bool bold = false, italic = false, underline = false;
        QColor color;  // text, line or outline colour
        QColor fill;   // box fill (invalid: none)
        double width = 0;
        QSize pictureSize;
    };

    explicit RecordingSurface(QString deviceName = QStringLiteral("Recorder"));

    // The measures the device reports (for both orientations: landscape swaps the sides).
    void SetMetrics(const DeviceMetrics& portrait) { m_portrait = portrait; }

    QString DeviceName() const override { return m_name; }
    void SetPageSetup(const PageSetup& setup) override { m_setup = setup; }
    PageSetup Setup() const override { return m_setup; }
    DeviceMetrics Metrics() const override;
    bool BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    void DrawText(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& color) override;
    void DrawLine(const QPointF& from, const QPointF& to, const QColor& color, double width) override;
    void DrawBox(const QRectF& box, const QColor& lineColor, double width, const QColor& fill) override;
    void DrawPicture(const QRectF& box, const QImage& picture) override;

    const QList<Op>& Ops() const { return m_ops; }
    // The texts drawn, in order.
    QList<Op> Texts() const;
    // The first text op holding exactly the text; null when none.
    const Op* FindText(const QString& text) const;
    int Pages() const { return m_pages; }
    int Documents() const { return m_docs; }  // documents ended
    bool InDoc() const { return m_inDoc; }
    // The page setups in force at each page's start.
    const QList<PageSetup>& PageSetups() const { return m_pageSetups; }
    void Clear();

private:
    QString m_name;
    DeviceMetrics m_portrait = DeviceMetrics::A4(600, false, 4.2);
    PageSetup m_setup;
    QList<Op> m_ops;
    QList<PageSetup> m_pageSetups;
    int m_pages = 0;
    int m_docs = 0;
    bool m_inDoc = false;
};
