#pragma once
// A created data folder (every data file, LinkedDB.kv3 linking them) with
// the clock fixed at 14 December 2026 10:00, a user level that may post,
// the invoice change counter at 100,
// and helpers that store clients and invoices and read invoices back.
#include "accounting/InvoicePayments.h"
#include "data/DataAccessFixture.h"
#include "shared/SharedVars.h"
#include <QDateTime>

struct PaymentsTest : LookupsDataTest {
    void SetUp() override {
        LookupsDataTest::SetUp();
        Seams::SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC); });
        KVTGlobals::UserLevel = 9;
        // The stored rows carry numbers below the counter, as they do once written.
        MSAccessLayerShared::SetChangeCounter(InvoicePayments::InvoiceTable, 100, 1);
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "Markpaid" || w->objectName() == "frmEditInvoice")
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KVTGlobals::UserLevel = 0;
        LookupsDataTest::TearDown();
    }

    static Currency Money(const char *text) {
        Currency c;
        EXPECT_TRUE(Currency::TryParse(QString::fromLatin1(text), c)) << text;
        return c;
    }
    void AddClient(int32_t serial, const QString &firm) const {
        File("Clients.kv3")->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (?, ?)",
                                     {Value::Long(serial), Value::Text(firm)});
    }
    // An invoice of 1 December 2026 with up to three payments (amounts
    // only; a paid slot gets the date 1/12/2026 and check "OLD<n>").
    void AddInvoice(int32_t serial, int32_t client, const char *total, const char *pay1 = "0",
                    const char *pay2 = "0", const char *pay3 = "0", bool unpaid = true,
                    int32_t change = 1) const {
        std::vector<Value> p{Value::Long(serial), Value::Date(DayCount::FromParts(2026, 12, 1, 9)),
                             Value::Long(client), Value::Money(Money(total)), Value::Bool(unpaid)};
        const char *pays[3] = {pay1, pay2, pay3};
        for (int i = 0; i < 3; ++i) {
            const Currency a = Money(pays[i]);
            p.push_back(Value::Money(a));
            p.push_back(a == Currency() ? Value::Null() : Value::Date(DayCount::FromParts(2026, 1, 12)));
            p.push_back(a == Currency() ? Value::Null() : Value::Text("OLD" + QString::number(i + 1)));
        }
        p.push_back(Value::Long(change));
        File("Invoices.kv3")
            ->Execute("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                      "UnPaid, Pay1Amt, Pay1Date, Pay1Chk, Pay2Amt, Pay2Date, Pay2Chk, Pay3Amt, "
                      "Pay3Date, Pay3Chk, ChangeNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?)",
                      p);
    }
    InvoicePayments::InvoiceRow Stored(int32_t serial) const {
        InvoicePayments::InvoiceRow row;
        EXPECT_TRUE(InvoicePayments::FetchRow(*File("Invoices.kv3"), serial, row)) << serial;
        return row;
    }
    // The payments of an invoice as "amount/date/check" per slot.
    QString Slots(int32_t serial) const {
        const InvoicePayments::InvoiceRow row = Stored(serial);
        QStringList out;
        for (const auto &s : row.Slots)
            out << s.Amt.ToString() + "/" +
                       (s.Date.IsNull() ? QString("-") : DayCount::ToDate(s.Date.ToDate()).toString("M/d/yyyy")) +
                       "/" + (s.Chk.IsNull() ? QString("-") : s.Chk.ToText());
        return out.join(' ');
    }
};
