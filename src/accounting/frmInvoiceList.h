#pragma once
// "Invoice List": the chosen invoices with their payments, one row per
// payment slot in use, the client, invoice, date and total shown once over
// an invoice's rows. Edit (or a double-click) opens the current invoice in
// the payment editor. One window, modeless; it keeps the filter of its last
// launch, which Refresh reads again.
#include "accounting/InvoiceListQuery.h"
#include <QDialog>
#include <array>

class Grid;
class QGroupBox;
class QLabel;
class QPushButton;

class frmInvoiceList : public QDialog {
    Q_OBJECT
  public:
    static void LaunchSingleClient(const QString &ClientNumber, const QString &FromDate,
                                   const QString &ThruDate);
    static void LaunchLikeName(const QString &NamePrefix, const QString &FromDate,
                               const QString &ThruDate);
    static void Launch(const QString &FirstName, const QString &LastName, const QString &FromDate,
                       const QString &ThruDate, int16_t IncludeWeekly, int16_t IncludeMonthly);

    enum Column { ColClient = 0, ColInvoice, ColDate, ColTotal, ColUnPaid, ColPayment, ColDatePaid,
                  ColCheck, ColIsWeekPay, ColClientNumber, ColSlot, ColumnCount };

    QGroupBox *frClient, *frType, *frDate;
    QLabel *lblFirst, *lblLast, *lblClientStart, *lblClientEnd;
    QLabel *lblWeeklyCaption, *lblMonthlyCaption, *lblWeekly, *lblMonthly;
    QLabel *lblFromCaption, *lblThruCaption, *lblDateStart, *lblDateEnd;
    Grid *vsfgInvoices;
    std::array<QPushButton *, 3> Command1{}; // Edit, Refresh, Close

    // Reads the list with the stored filter.
    void LoadInvoiceList();
    void Command1_Click(int Index);

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override { Command1_Click(2); }

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmInvoiceList *Current() { return s_instance; }
    frmInvoiceList();
    ~frmInvoiceList() override;
    static void Open(const InvoiceListQuery::Filter &f);
    void MergeInvoiceCells();
    void MakeRoomForTexts();
    static frmInvoiceList *s_instance;
    InvoiceListQuery::Filter m_filter;
};
