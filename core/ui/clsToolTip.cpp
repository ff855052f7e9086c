/*
 * Shows tool tips for registered controls of one window through an event filter, instead of each
 * widget's own tool tip. Create must be called first: until then every setter does nothing and
 * AddTool refuses. AddTool stores the text per control and installs this object as the control's
 * event filter. When Qt sends a control its ToolTip event, eventFilter shows TipShown's text with
 * the stored colours and the auto-pop delay, and swallows the event.
 */
#include "core/ui/clsToolTip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

clsToolTip::clsToolTip(QObject* parent) : QObject(parent) {}

// m_alive holds QPointers, so controls already destroyed are null here and are skipped.
clsToolTip::~clsToolTip()
{
    // The tips go with the object.
    for (const QPointer<QWidget>& w : m_alive)
        if (w)
            w->removeEventFilter(this);
}

// Only the first call takes the window; a later call with another window keeps the first owner and
// still answers true.
bool clsToolTip::Create(QWidget* frm)
{
    if (!m_created) {
        m_owner = frm;
        m_created = true;
    }
    return m_created;
}

bool clsToolTip::AddTool(QWidget* ctrl, const QString& text)
{
    if (!m_created || !ctrl || m_tools.contains(ctrl))
        return false;
    m_tools.insert(ctrl, text);
    m_alive.append(ctrl);
    m_longest = std::max(m_longest, int(text.size()) + 1);
    ctrl->installEventFilter(this);
    // When a control is destroyed its text is dropped, so a new widget that reuses the same
    // address starts unregistered.
    connect(ctrl, &QObject::destroyed, this, [this, ctrl] { m_tools.remove(ctrl); });
    return true;
}

void clsToolTip::SetToolText(QWidget* ctrl, const QString& text)
{
    if (!m_created || !m_tools.contains(ctrl))
        return;
    m_tools[ctrl] = text;
    m_longest = std::max(m_longest, int(text.size()) + 1);
}

QString clsToolTip::ToolText(QWidget* ctrl) const { return m_tools.value(ctrl); }

void clsToolTip::SetDelayTime(int type, int milliseconds)
{
    // The mask keeps the index inside the four delays: type 6 gives 6 & 3 = 2, the auto-pop delay.
    if (m_created)
        m_delays[type & 3] = milliseconds;
}

int clsToolTip::DelayTime(int type) const { return m_created ? m_delays[type & 3] : 0; }

void clsToolTip::SetMaxTipWidth(int pixels)
{
    if (m_created)
        m_maxWidth = pixels < 1 ? -1 : pixels;
}

QString clsToolTip::TipShown(QWidget* ctrl) const
{
    const QString text = m_tools.value(ctrl);
    // An empty text, or no width limit (-1), is returned unchanged.
    if (text.isEmpty() || m_maxWidth < 1)
        return text;
    // Example: with a limit of 200 pixels, a tip measuring 150 is returned as plain text, and one
    // measuring 350 is wrapped.
    if (QFontMetrics(QToolTip::font()).horizontalAdvance(text) <= m_maxWidth)
        return text;
    // Rich text wraps at the table's width.
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(m_maxWidth)
        .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

bool clsToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && m_tools.contains(w)) {
            const QString tip = TipShown(w);
            if (tip.isEmpty()) {
                // A control registered with an empty text hides whatever tip is showing.
                QToolTip::hideText();
            } else {
                if (m_fore.isValid() || m_back.isValid()) {
                    QPalette p = QToolTip::palette();
                    if (m_fore.isValid())
                        p.setColor(QPalette::ToolTipText, m_fore);
                    if (m_back.isValid())
                        p.setColor(QPalette::ToolTipBase, m_back);
                    // QToolTip::setPalette is application-wide, so these colours remain for later
                    // tips too.
                    QToolTip::setPalette(p);
                }
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, w, QRect(),
                                   m_delays[DelayAutoPop]);
            }
            // Returning true consumes the event, so the control never shows a tip through the
            // default handling.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
