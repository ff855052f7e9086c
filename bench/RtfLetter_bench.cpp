// Filling a Rich Text letter whose template holds a photo letterhead of 2 MB with 32
// placeholders: the desk waits for it. Aim: well under a second, the time growing with the
// template's size, not with size times placeholders.
#include "documents/RtfLetter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString picture;
    picture.reserve(2 * 1024 * 1024);
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; picture.size() < 2 * 1024 * 1024; ++i) {
        picture += QLatin1Char(hex[(i * 7) % 16]);
        if (i % 128 == 127)
            picture += QStringLiteral("\r\n");
    }
    QString body;
    QList<RtfLetter::Placeholder> placeholders;
    for (int i = 0; i < 32; ++i) {
        const QString name = QStringLiteral("Value%1Param").arg(i);
        body += QStringLiteral("{\\b Veld %1:} ").arg(i) + name + QStringLiteral("\\par\r\n");
        placeholders.append({name, QStringLiteral("waarde {%1} \u00e9\u00e8").arg(i), false});
    }
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\pict\\jpegblip\\picw800\\pich600 ") + picture
        + QStringLiteral("}\\par\r\n") + body + QStringLiteral("}");

    for (int round = 0; round < 3; ++round) {
        QString letter = rtf;
        QElapsedTimer t;
        t.start();
        const int filled = RtfLetter::Fill(letter, placeholders);
        std::printf("template of %.1f MB, %d placeholders filled in one pass: %lld ms\n", double(rtf.size()) / 1048576.0, filled,
                    static_cast<long long>(t.elapsed()));
    }
    {
        QString letter = rtf;
        QElapsedTimer t;
        t.start();
        int filled = 0;
        for (const RtfLetter::Placeholder& p : placeholders)
            filled += RtfLetter::Replace(letter, p.name, p.value, p.wholeWord);
        std::printf("the same, one pass per placeholder: %d filled in %lld ms\n", filled, static_cast<long long>(t.elapsed()));
    }
    return 0;
}
