#pragma once
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Tool tips on the controls of one window: registered once per control, with the window's
// delays, maximum width and colours. Every member does nothing until Create was called.
class clsToolTip : public QObject {
    Q_OBJECT
public:
    explicit clsToolTip(QObject* parent = nullptr);
    ~clsToolTip() override;

    enum DelayType { DelayAutomatic = 0,
                     DelayReshow = 1,
                     DelayAutoPop = 2,
                     DelayInitial = 3 };

    // Makes the tool tips of window frm; true when the object has them.
    bool Create(QWidget* frm);
    // Registers a control with its tip text (none when empty); false when there are no tool
    // tips yet, for no control, or for a control registered already (its first text stays).
    bool AddTool(QWidget* ctrl, const QString& text = QString());
    // Replaces the text of a registered control; nothing for one not registered.
    void SetToolText(QWidget* ctrl, const QString& text);
    QString ToolText(QWidget* ctrl) const;  // "" for one not registered
    // One of the delays (type & 3) in milliseconds; auto-pop is how long a tip stays.
    void SetDelayTime(int type, int milliseconds);
    int DelayTime(int type) const;
    // Maximum tip width in pixels; below 1 means no limit (-1).
    void SetMaxTipWidth(int pixels);
    int MaxTipWidth() const { return m_maxWidth; }
    void SetForeColor(const QColor& c) { m_fore = c; }
    void SetBackColor(const QColor& c) { m_back = c; }
    // The text a registered control shows, wrapped to the maximum width.
    QString TipShown(QWidget* ctrl) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_created = false;
    QPointer<QWidget> m_owner;
    QHash<QWidget*, QString> m_tools;
    QList<QPointer<QWidget>> m_alive;
    int m_delays[4] = {500, 100, 5000, 500};
    int m_maxWidth = -1;
    int m_longest = 0;
    QColor m_fore;
    QColor m_back;
};
