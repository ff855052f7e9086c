#pragma once
// Stand-ins for the windows around the stay, extra and payment dialogs: each registers itself
// while it lives and answers what a test set.
#include "stays/DialogHosts.h"

struct EditorStandIn : IStayEditor {
    qint64 rateTypeId = 1;
    QString rateText = QStringLiteral("STANDAARD");
    QString resState = QStringLiteral("X");
    QTime arrivalTime;
    int stayRows = 1;
    bool exported = false;
    clsDayPrices dayPrices;  // what the stay dialog handed over
    int dayPriceHandOvers = 0;

    EditorStandIn() { DialogHosts::SetEditor(this); }
    ~EditorStandIn() override { DialogHosts::SetEditor(nullptr); }
    qint64 RateTypeID() const override { return rateTypeId; }
    QString RateText() const override { return rateText; }
    QString ResState() const override { return resState; }
    QTime ArrivalTime() const override { return arrivalTime; }
    int StayRows() const override { return stayRows; }
    bool AccountingExported() const override { return exported; }
    void SetDayPrices(const clsDayPrices& prices) override
    {
        dayPrices = prices;
        ++dayPriceHandOvers;
    }
};

struct BillStandIn : IBillWindow {
    bool exported = false;
    BillStandIn() { DialogHosts::SetBill(this); }
    ~BillStandIn() override { DialogHosts::SetBill(nullptr); }
    bool AccountingExported() const override { return exported; }
};

struct VoucherPickerStandIn : IVoucherPicker {
    std::optional<PickedVoucher> answer;  // nullopt: the user picked nothing
    int calls = 0;
    VoucherPickerStandIn() { DialogHosts::SetVoucherPicker(this); }
    ~VoucherPickerStandIn() override { DialogHosts::SetVoucherPicker(nullptr); }
    std::optional<PickedVoucher> PickVoucher() override
    {
        ++calls;
        return answer;
    }
};
