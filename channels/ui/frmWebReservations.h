#pragma once
#include "channels/ChannelImport.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTimer;
class Database;

// "Ophalen reservaties": the waiting channel bookings, one booking shown with its guest, card,
// dates, remarks, extras and rooms, a free cage chosen for every booked room, and the booking
// made into a reservation, carried out as a cancellation, or dropped. While the window is open
// this workstation holds the import lock, so no other desk works on the same bookings.
class frmWebReservations : public QDialog {
    Q_OBJECT
public:
    explicit frmWebReservations(QWidget* parent = nullptr);
    ~frmWebReservations() override;

    // What the window needs of the editor and the board (plugged in by the wiring).
    struct Hooks {
        // The reservation open in the editor; none when no editor is open.
        std::function<std::optional<qint64>()> editorResId;
        // Closes the editor without saving it.
        std::function<void()> closeEditorWithoutSave;
        // Opens the reservation in the editor on its "picRes" page and shows it on the board.
        std::function<void(qint64 resId)> openReservation;
        // Repaints the board.
        std::function<void()> repaintBoard;
    };
    static Hooks& Hook();

    // This workstation's name as the lock knows it (tests set another).
    static void SetWorkstation(const QString& name);
    static QString Workstation();

    // Takes the import lock (when first shown); a window that cannot closes at once.
    bool TakeLock();
    // True while the window holds the lock.
    bool HasLock() const { return m_locked; }

    // Handlers, public so that tests drive the window.
    void cmdGetFromWeb_Click();
    void List1_DblClick(const QString& entry);
    void ProcessXML(const QString& entry, const QString& provider, qint64 updateResId);
    void TabStrip1_Click();
    void cboRooms_Validate(int row);
    void SaveRooms();
    void cmdMakeReservation_Click();
    void cmdRemove_Click();
    void cmdClear_Click();
    void chkPartner_Click();
    void labCCNum_DblClick();
    void cmdClose_Click();
    void KillReservationFile();
    void CompleteCustomerField(int index);
    // The customer for the booking, 0 when the user gave up.
    qint64 LookForCustomer();

    clsReservation* Booking() const { return m_booking.get(); }
    qint64 UpdateResID() const { return m_updateResId; }
    QString FileName() const { return m_fileName; }
    // The form as the user sees it now.
    ChannelImport::Form CurrentForm() const;

    // Controls (names as the receptionist's manual knows them).
    QPushButton* cmdGetFromWeb = nullptr;
    QListWidget* List1 = nullptr;
    QMap<int, QLineEdit*> txtCust;
    QLineEdit* txtCommissie = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QPlainTextEdit* txtCustRem = nullptr;
    QPlainTextEdit* txtResRemark = nullptr;
    QLabel* lblUpdate = nullptr;
    QLineEdit* txtResCCNum = nullptr;
    QLineEdit* txtResCCName = nullptr;
    QLineEdit* txtResCCDate = nullptr;
    QLineEdit* txtResCCCVC = nullptr;
    QLineEdit* txtResCCType = nullptr;
    QLabel* labCCNum = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QScrollArea* roomArea = nullptr;
    struct RoomRow {
        QLineEdit* txtAdults = nullptr;
        QLineEdit* txtChildern = nullptr;
        QLineEdit* txtBabies = nullptr;
        QLineEdit* txtPrice = nullptr;
        QComboBox* cboRooms = nullptr;
        QString key;  // the room's key ("R1", ...)
    };
    QList<RoomRow> rows;
    QCheckBox* chkPartner = nullptr;
    QCheckBox* chkNoLimitOnType = nullptr;
    QPushButton* cmdMakeReservation = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void ClearForm();
    void dropBooking();
    void reloadBooking();
    // Closes the reservation editor without its typing when it shows one of resIds (0: a new
    // reservation); true when it did.
    bool closeEditorOn(const QList<qint64>& resIds);
    void showForm(const ChannelImport::Form& form);
    void fillCages(RoomRow& row, qint64 own);
    void rebuildTypeMap();
    void releaseLock();
    void error(const QString& handler, int number, const QString& description);
    Database& db() const;

    std::unique_ptr<clsReservation> m_booking;
    ChannelImport::Shown m_shown;  // the row and file the booking shown was read from
    QString m_fileName;
    QString m_provider;
    qint64 m_updateResId = 0;
    qint64 m_custId = 0;
    QMap<qint64, QString> m_types;  // the cage-type map: cage ID -> its type name
    QWidget* m_rowsHost = nullptr;
    QGridLayout* m_rowsGrid = nullptr;
    bool m_locked = false;
    bool m_fetching = false;
    bool m_cardShown = false;
    bool m_shownOnce = false;
    QTimer* m_lockTimer = nullptr;
};
