#pragma once
#include "core/db/RowMerge.h"
#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The parameter editor: the catalogue (tblHotelParams) as a tree of headings and entries, and one
// editor per entry that suits its kind. Changed values are checked, clamped where the entry asks
// for it, and written to tblParams; closing reloads the parameter cache.
class frmParams : public QDialog {
    Q_OBJECT
public:
    explicit frmParams(QWidget* parent = nullptr);

    struct Record {
        int id = 0;
        QString prompt;
        QString name;
        QString value;
        int type = 0;
        QString info;
        int dependency = 0;
    };

    // The catalogue numbers hidden from a user without the right PRICES.
    static const QList<int>& PriceEntries();
    // The value to store for a changed entry: the clamping rules of the numeric entries; other
    // entries as typed. valueOf reads another entry's current value.
    static QString CheckValue(const QString& name, const QString& typed,
                              const std::function<QString(const QString&)>& valueOf);
    // A text read as a number as the old conversions did: the leading number, 0 when none.
    static double Val(const QString& text);

    // Handlers, public so that tests drive the window.
    void Form_Activate();
    // Clicks the tree node with this key: a heading's name or "_" and the entry number.
    void NodeClick(const QString& key);
    void Option1_Click(int index);
    void DTPicker1_Change();
    void Combo1_Click();
    void cmdClose_Click();

    const QVector<Record>& Records() const { return m_records; }
    // The record on show, or nullptr while a heading is selected.
    const Record* Current() const;
    // Saves a pending change of the record on show (after its check).
    // Saves the parameter shown when it was changed; false when it was held back (another desk
    // changed it meanwhile: the user was told, the typing stays in the editor).
    bool SaveCurrent();
    // What storing a typed parameter did.
    struct Saved {
        QString value;              // the value as checked (what was written, unless held back)
        RowMerge::Outcome outcome;  // conflicts: another desk changed it meanwhile; gone: no row
        QString skipDays;           // LAUNDRY_SKIP_DAYS as stored after the save ("" when untouched)
    };
    // Stores a parameter typed over the value read, in one write transaction: checked against the
    // other parameters as stored now, written only while the value read is still stored (see
    // RowMerge). Fewer refresh days pull the stored skip days down. Throws DbError.
    static Saved StoreTyped(Database& db, const QString& name, const QString& typed, const QString& read);

    QTreeWidget* TreeView1 = nullptr;
    QLabel* Label1[3] = {nullptr, nullptr, nullptr};
    QLineEdit* Text1 = nullptr;
    QRadioButton* Option1[2] = {nullptr, nullptr};
    QTimeEdit* DTPicker1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Every way out (Esc included) saves the pending value and reloads the cache.
    void done(int result) override;

private:
    void Form_Load();
    void LoadRecords();
    void ShowEditor();
    void HideEditors();
    void keepCurrent();
    int IndexOf(int id) const;
    int IndexOfName(const QString& name) const;
    // The value stored now for the parameter of a record. Throws DbError.
    QString storedValue(const QString& name) const;
    // Saves and reloads the parameters as the window goes; false: a save was held back or failed,
    // and the window stays open on the typing.
    bool Finish();

    QVector<Record> m_records;
    QList<int> m_hidden;
    int m_current = -1;
    bool m_closing = false;
    bool m_showing = false;
    bool m_dirty = false;
    bool m_closed = false;
    bool m_activated = false;
    QStringList m_languageCodes;
};
