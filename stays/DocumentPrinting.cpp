/*
 * Keeps a grid's cells as text, found by lower-cased field name, and keeps the print, preview,
 * prepare and forget callbacks in function-local statics. The Set functions fill those statics,
 * and Print, Preview and PreparedPrint call them. If a callback was never set, Print and Preview
 * return false and a PreparedPrint counts as accepted.
 */
#include "stays/DocumentPrinting.h"

GridText::GridText(QStringList fields, QList<QStringList> rows) : m_fields(std::move(fields)), m_rows(std::move(rows))
{
    // When two fields differ only in case, the first column keeps the name, so ColIndex finds the
    // leftmost one.
    for (int i = 0; i < m_fields.size(); ++i)
        if (!m_index.contains(m_fields[i].toLower()))
            m_index.insert(m_fields[i].toLower(), i);
}

int GridText::ColIndex(const QString& field) const { return m_index.value(field.toLower(), -1); }

QString GridText::Text(int row, const QString& field) const
{
    const int col = ColIndex(field);
    const int r = row - FixedRows();
    if (col < 0 || r < 0 || r >= m_rows.size())
        return QString();
    // Grid row 1 is m_rows[0]. A short row's missing cell reads as "" through QStringList::value.
    return m_rows[r].value(col);
}

namespace DocumentPrinting {
namespace {
PrintFn& printer()
{
    // A function-local static is built on first use, so a Set call made early still finds its slot
    // constructed.
    static PrintFn f;
    return f;
}
PreviewFn& preview()
{
    static PreviewFn f;
    return f;
}
PrepareFn& preparer()
{
    static PrepareFn f;
    return f;
}
ForgetFn& forgetter()
{
    static ForgetFn f;
    return f;
}
}

void SetPrinter(PrintFn print) { printer() = std::move(print); }
void SetPreview(PreviewFn p) { preview() = std::move(p); }
void SetPreparer(PrepareFn p, ForgetFn forget)
{
    preparer() = std::move(p);
    forgetter() = std::move(forget);
}

// With no preparer plugged in, the print counts as accepted; otherwise the preparer's answer
// decides.
PreparedPrint::PreparedPrint(const Job& job) : m_ok(!preparer() || preparer()(job)) {}

PreparedPrint::~PreparedPrint()
{
    // Runs on each destruction, whatever Ok() gave.
    if (forgetter())
        forgetter()();
}

bool Print(const Job& job)
{
    if (!printer())
        return false;
    printer()(job);
    return true;
}

bool Preview(const Job& job, const QString& caption)
{
    if (!preview())
        return false;
    preview()(job, caption);
    return true;
}
}
