#pragma once
#include "board/BoardSchema.h"
#include "core/db/ChangeLog.h"
#include "core/db/SqlDialect.h"
#include "masterdata/Seasons.h"
#include "masterdata/modHouse.h"
#include "stays/ReservationBalance.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class Database;
class Recordset;

// One painted cell of a stay (one per stay and half-day column; a second and further stay in one
// cell get "a", "b", ... behind the key).
struct CCell {
    QString Key;
    int Row = 0, Col = 0, Col1 = 0, Col2 = 0;
    qint64 RefID = 0;        // reservation ID, 0 for a stay without reservation
    qint64 DetailRefID = 0;  // stay ID
    qint64 ItemID = 0;       // the cage of this row
    qint64 CustID = 0;
    QString CustName;
    QString RegisteredNames;
    QDateTime DateFrom, DateTo;
    QString ResState;
    QColor ResColor;
    QString TextExtraCode;
    QDateTime TimeTo;  // invalid when not recorded
};
// A blocked cell; State 1 marks the first cell of an out-of-order range.
struct ACell {
    QString Key;
    int Row = 0, Col = 0, State = 0;
};
// One range of the selected reservation, repainted bold or blinking.
struct BCell {
    int Row = 0, Col = 0, Col1 = 0, Col2 = 0;
};
// One entry of the customer pop-up of a cell with several stays.
struct CPItem {
    qint64 ItemID = 0;  // stay ID
    double x = 0;       // reservation ID
    double y = 0;
    QString Text;  // customer name
};
// A picture in a cell (out of order), for the board print.
struct clsImage {
    QString Key;
    int Image = 0;
};

// Pictures the board draws: list 2 (1 out of order, 5 to be cleaned) and list 3 (1..11: arrival,
// messages, payment due and their combinations).
struct BoardPicture {
    int list = 0;  // 0 none, 2 or 3
    int index = 0;
};

// What the board needs of the widget that shows it: where it is scrolled to and how big it is.
// Without a view the board behaves as if scrolled to its start with room for every column.
class BoardViewport {
public:
    virtual ~BoardViewport() = default;
    virtual int TopRow() const = 0;
    virtual void SetTopRow(int row) = 0;
    virtual int LeftCol() const = 0;
    virtual void SetLeftCol(int col) = 0;
    virtual int LastVisibleCol() const = 0;  // the last column wholly or partly shown
    virtual int BottomVisibleRow() const = 0;
    virtual void SelectRange(int row1, int col, int row2) = 0;  // the current selection (CenterDate)
    virtual QFont BoardFont() const = 0;
    virtual void BoardChanged() = 0;  // repaint what is shown
};

// The planning board's model: cages as rows and half days as columns (3 fixed rows and columns,
// then two columns per day), the stays painted over them, the blocked days, today and the
// selected reservation. It holds no widget; BoardView paints it and forwards the mouse.
class CDSchema : public QObject {
    Q_OBJECT
public:
    static constexpr int FixedRows = 3;
    static constexpr int FixedCols = 3;
    static constexpr int NameCol = 2;  // the last fixed column, the only one shown
    static constexpr int NameColTwips = 1800;
    static constexpr int WeekColTwips = 1000;
    static constexpr int MonthColTwips = 260;

    explicit CDSchema(Database* db = nullptr, QObject* parent = nullptr);
    ~CDSchema() override;

    void SetViewport(BoardViewport* view) { m_view = view; }
    BoardViewport* Viewport() const { return m_view; }

    bool WeekLayout() const { return m_weekLayout; }
    void SetWeekLayout(bool week) { m_weekLayout = week; }
    bool WithNames() const { return m_withNames; }
    void SetWithNames(bool names) { m_withNames = names; }
    // The main window's "Ingeschakeld" tick of the payment check.
    void SetCheckPay(bool on) { m_checkPay = on; }
    bool CheckPay() const { return m_checkPay; }
    // Row height of cage rows, in twips (the last fixed row's height).
    void SetRowHeightTwips(int twips) { m_rowTwips = twips; }

    // Lays the board out from first to last day (the week layout always shows 15 days) with one
    // row per cage of rows (the board order, modHouse::BoardOrder); a row without a cage is an
    // empty separator row, a run of them one row. Reports a failure through Global::HandleError
    // and leaves the board as far as it got.
    void CreateSchema(const QDate& dateFrom, const QDate& dateTo, const QList<modHouse::BoardRow>& rows);
    // Scrolls so that the day's morning column is in the middle and selects it.
    void CenterDate(const QDate& day);
    // True when the date-time lies from the first day to the last day's afternoon.
    bool DateInSchema(const QDateTime& d) const;
    bool DateInSchema(const QDate& d) const { return DateInSchema(QDateTime(d, QTime(0, 0))); }

    // Paints the empty board (half days, seasons, blocked cages, out of order, closing days,
    // separators, today) and forgets the painted stays and selection ranges.
    void ClearSchema();
    // Paints one stay in the row of cage itemId. registeredNames: the animals' lines when the
    // caller already knows them (nullopt: they are read here).
    void ShowRes(qint64 itemId, qint64 detailRefId, qint64 refId, qint64 custId, const QString& custName,
                 const QString& occupantName, const QDateTime& dateFrom, const QDateTime& dateTo, const QString& resState,
                 const QColor& resColor, const QString& textExtraCode, const QColor& foreColor, const QDateTime& timeTo,
                 std::optional<QString> registeredNames = std::nullopt);
    // Reads every stay of the board's range (the last day's afternoon included) with their animals
    // and messages in a few queries and paints them; throws DbError when a read fails.
    void ShowReservations();

    // The painted cells, in row and column order (copies: write through SetCellsResState).
    QList<CCell> Cells() const;
    // A painted stay as the board read it, in the row of its own cage, with its dates; nullopt
    // when the board shows no stay rentId.
    std::optional<CCell> StayAsRead(qint64 rentId) const;
    // Every painted cell of the reservation takes the state letter as its ResState; the grid's
    // texts stay (CellsSetResState rewrites those of the selected reservation).
    void SetCellsResState(qint64 refId, const QString& state);
    // The painted cells of one stay (reservation, stay and start) in italics or not: checked out
    // ahead of its reservation.
    void SetStayItalic(qint64 refId, qint64 rentId, const QDateTime& dateFrom, bool italic);
    int CellCount() const { return int(m_slots.size()); }

    // Rebuilds the not-paid check (with or without invoiced reservations).
    void CheckoutMode(bool inclInvoice)
    {
        m_inclInvoice = inclInvoice;
        m_lastNotPaidRes = -1;
    }
    // With the payment check on: true when the reservation is checked out with a positive balance.
    // While the stays are painted it answers from what the build read; else it reads afresh.
    bool CheckoutNotPaid(qint64 refId);

    // Selection of the reservation open in the editor. None of these fails.
    // Selects the reservation (0: none): ends the previous mark, collects its cells, asks for the
    // blink timer and paints them bold.
    void CollectResIDCells(qint64 resId);
    // Rebuilds the bold ranges from the selected reservation's cells and paints them bold.
    void SetBold();
    // Paints the remembered ranges bold again (after a repaint).
    void PaintBold();
    // One blink tick: the visible ranges switch between black and white text.
    void BlinkBold();
    // Ends the bold and blinking mark (red and bold stay for a checked-out unpaid reservation);
    // with true the ranges are forgotten too.
    void ClearBold(bool clearBoldCellsCollection);
    // Puts a new state letter into the texts and records of the selected reservation's cells.
    void CellsSetResState(const QString& state);
    // Rewrites the selected reservation's cells with the editor's state label and a new customer name.
    void CellsSetCustomerName(const QString& name, const QString& stateLabel);
    // Re-reads the animal or occupant names of the selected reservation's stays into their records;
    // a failing read shows its error and the next stay goes on.
    void UpdatePoliceNames();
    // Scrolls so that the selected reservation's cells are in view.
    void MakeResIDVisible();
    qint64 BoldResID() const { return m_boldResId; }
    const QList<BCell>& BoldCells() const { return m_boldCells; }

    // What lies under a cell. Lookups never fail: 0, "" or an invalid date when nothing is there.
    QDateTime DateRC(int row, int col) const;
    qint64 ItemRC(int row, int col) const;
    QString ItemNameRC(int row, int col) const;
    QString ItemTypeRC(int row, int col) const;
    qint64 PreferedAnimalTypeRC(int row, int col) const;
    // Blocked state (>0), -1 with ShowClientsSubmenu raised for several stays, else 0; the out
    // values give the (first) stay of the cell.
    int GetRefRC(int row, int col, qint64& resId, qint64& rentId);
    // The tool tip of a body cell, with its colours (inverted for a day memo).
    struct ToolTip {
        QString text;
        QColor back = QColor(0xFF, 0xFF, 0xE1);
        QColor fore = Qt::black;
    };
    ToolTip DateString(int row, int col) const;
    // The tool tip of a header cell: the day and its memo.
    ToolTip HeaderTip(int col) const;
    int RowIndex(qint64 cageId) const;       // -1 when the cage has no row
    int ColIndex(const QDateTime& d) const;  // -1 when the day is not on the board
    QString Period(int col) const;
    QColor PeriodColor(int col) const;
    QDate DateFrom() const { return m_dateFrom; }
    void SetDateFrom(const QDate& d) { m_dateFrom = d; }
    QDateTime DateTo() const { return m_dateTo; }
    void SetDateTo(const QDate& d) { m_dateTo = QDateTime(d, QTime(12, 0)); }
    // The colour of a month (normalised into 1..12 in place).
    static QColor MonthColor(int& month);
    int TodayCol() const { return m_todayCol; }

    // The next build reads every reservation and customer anew, as the first one does.
    void ForgetKept()
    {
        m_resKept.clear();
        m_custKept.clear();
        m_payKept.clear();
        m_changes.Reset();
    }

    // What the painter reads.
    int Rows() const { return int(m_rows.size()); }
    int Cols() const { return m_cols; }
    int ColWidthTwips(int col) const;
    int RowHeightTwips(int row) const;
    bool IsSeparator(int row) const;
    bool MergeRow(int row) const;  // equal neighbouring texts shown as one cell
    QString Text(int row, int col) const;
    QColor Back(int row, int col) const { return QColor(cell(row, col).back); }
    QColor Fore(int row, int col) const { return QColor(cell(row, col).fore); }
    bool Bold(int row, int col) const { return cell(row, col).flags & FBold; }
    bool Italic(int row, int col) const { return cell(row, col).flags & FItalic; }
    Qt::Alignment Align(int row, int col) const;
    BoardPicture Picture(int row, int col) const;
    // The cleaning mark in a cage's name cell (kept until the next CreateSchema).
    void SetNamePicture(int row, bool toClean);
    const QList<ACell>& BlockedCells() const { return m_aCells; }
    const QList<clsImage>& ImageCells() const { return m_imageCells; }
    // Texts shown in the fixed rows.
    static QString DayName2(const QDate& d);  // "Ma", "Di", ...

signals:
    void ShowClientsSubmenu(const QList<CPItem>& clients);
    // The blink timer must run (a reservation is selected) or stop.
    void BlinkTimerWanted(bool on);

private:
    enum : quint8 { FBold = 1,
                    FItalic = 2 };
    struct Paint {
        QRgb back = 0xFFE0E0E0;
        QRgb fore = 0xFF000000;
        int text = -1;   // index into m_texts
        quint8 pic = 0;  // 0, or list*16 + index
        quint8 flags = 0;
    };
    struct RowRec {
        qint64 cageId = 0;
        QString name, type;
        qint64 prefAnimal = 0;
        bool separator = false;
        bool merge = false;
        QRgb nameBack = 0;
    };
    struct Stay {
        CCell c;                              // Row, Col1, Col2 and data; Key, Col and the dates are filled when asked
        qint64 from = 0, to = 0, timeTo = 0;  // seconds from Julian day 0
    };
    struct Slot {
        int stay;
        int col;
        int next;  // next stay in the same cell, -1 at the end
    };

    const Paint& cell(int row, int col) const;
    Paint& at(int row, int col) { return m_paint[size_t(row) * size_t(m_cols) + size_t(col)]; }
    int addText(const QString& t);
    void paintRange(int row, int c1, int c2, std::function<void(Paint&)> f);
    void paintToday();
    int slotAt(int row, int col) const;
    CCell cellOf(int slot, int ordinal) const;
    void setCells(int stay);
    void readPeriods();
    QString animalLines(qint64 rentId) const;
    QString occupantLines(const QString& occupant, const QString& lead) const;
    bool pendingMessages(qint64 rentId, qint64 at, qint64 dateTo, qint64 today) const;
    int paymentBase(qint64 refId, qint64 rentId, qint64 dateTo, qint64 today);
    // What the payment marks of a reservation count: its state, discount and invoice, the last
    // departure and the cages and garages of its stays, and the book its balance comes from.
    struct PayKept {
        bool found = false;  // false: no reservation row (it marks nothing)
        QString state;
        double discount = 0;
        bool invoiced = false;  // FactID set
        bool billed = false;    // FactDate set
        qint64 lastTo = std::numeric_limits<qint64>::min();  // the last departure (none: the least)
        int cages = 0, garages = 0;
        bool owes = false;  // the whole balance is open
        ReservationBalance::Book book;
    };
    // Reads the payment figures of the reservations `which` picks (see ReservationBalance::Books)
    // into `into`, in four statements; throws DbError.
    void readPayments(Database& d, const QString& which, const Params& params, QHash<qint64, PayKept>& into) const;
    // Reads those of the checked-in and checked-out reservations in resIds that are not kept.
    void keepPayments(Database& d, const std::vector<qint64>& resIds, const QString& inRange, const Params& range);
    // While painting the stays, what the build kept; else read afresh (throws DbError).
    const PayKept& payOf(qint64 refId);
    // What the board shows of a reservation and of a customer, kept between builds.
    struct ResKept {
        QString state, registration;
        qint64 custId = 0;
    };
    void keepRow(const Recordset& rs, int resField, int first);
    void keepReservations(Database& d, const std::vector<qint64>& resIds, const QString& inRange, const Params& range);
    void showStay(qint64 itemId, qint64 detailRefId, qint64 refId, qint64 custId, const QString& custName, const QString& occupantName,
                  qint64 dateFrom, qint64 dateTo, const QString& resState, QRgb resColor, const QString& textExtraCode, QRgb foreColor,
                  qint64 timeTo, qint64 today, const std::optional<QString>& registeredNames);
    int colOf(qint64 moment) const;
    void repaint();
    Database* db() const;
    QString memoOf(const QDate& d) const;

    Database* m_db;
    BoardViewport* m_view = nullptr;
    bool m_weekLayout = true;
    bool m_withNames = false;
    bool m_checkPay = false;
    bool m_inclInvoice = true;
    bool m_mergeCells = false;
    int m_rowTwips = 255;
    QDate m_dateFrom;
    QDateTime m_dateTo;
    int m_cols = 0;
    int m_todayCol = 0;
    std::vector<RowRec> m_rows;
    QHash<qint64, int> m_rowOfCage;
    std::vector<Paint> m_paint;
    QStringList m_texts;
    int m_layoutTexts = -1;  // texts of the fixed rows and names; the body's follow them
    std::vector<QString> m_periodName;
    std::vector<QRgb> m_periodColor;
    QList<Seasons::Period> m_periods;
    bool m_periodsFresh = false;
    std::vector<Stay> m_stays;
    std::vector<Slot> m_slots;
    std::vector<int> m_slotHead;  // per cell: first slot, -1 when empty
    QList<ACell> m_aCells;
    QList<clsImage> m_imageCells;
    // The reservations and customers of the stays read before, as the change log leaves them:
    // a build reads only those it has not kept or that another desk (or this one) changed since.
    QHash<qint64, ResKept> m_resKept;
    QHash<qint64, QString> m_custKept;
    ChangeLog::Reader m_changes{board::ChangeLogTables()};
    QHash<qint64, QString> m_animals;  // per stay, read once per repaint
    QHash<qint64, std::vector<std::pair<qint64, bool>>> m_messages;
    bool m_batch = false;
    // Selection.
    qint64 m_boldResId = 0;
    std::vector<int> m_boldStays;
    QList<BCell> m_boldCells;
    QRgb m_blinkColor = 0xFF000000;
    // Not-paid memory: the last reservation asked while painting.
    qint64 m_lastNotPaidRes = -1;
    bool m_lastNotPaid = false;
    // The payment figures of the reservations read before, kept as those of the reservations are.
    QHash<qint64, PayKept> m_payKept;
    PayKept m_payFresh;  // one read outside a build
};
