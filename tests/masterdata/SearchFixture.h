/*
 * Swaps the StartEdit and EditJobLink hooks for recorders, so a test can check which route a
 * search took without opening the real editors. SetUp installs the recorders, each of which adds
 * one line of text to calls, and TearDown removes them before it closes the windows. The tables
 * get no rows from SetUp; a test adds what it needs through the Add methods, then drives a search
 * box with Type and Erase and compares calls in order.
 */
#pragma once
// A data folder with a few clients, destinations, drivers and sales items
// to search, and every hook of the search routes recording its calls.
#include "masterdata/CacheFixture.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/StartEdit.h"
#include <QCoreApplication>
#include <QLineEdit>

// Types text at the end of a box, one character at a time, as a user does.
inline void Type(QLineEdit *box, const QString &text) {
    // setText alone emits textChanged but not textEdited, so the signal is sent by hand. Typing
    // "ab" into an empty box gives two edits, "a" and then "ab", and a search listening to the box
    // runs for each.
    for (QChar ch : text) {
        box->setText(box->text() + ch);
        emit box->textEdited(box->text());
    }
}
// Empties a box as a user deleting its text does.
inline void Erase(QLineEdit *box) {
    // Sends a single edit with empty text, however long the old text was.
    box->setText(QString());
    emit box->textEdited(QString());
}

// The recorders reach calls through this object, so none of them may outlive it.
struct SearchTest : CacheTest {
    QStringList calls; // each routed call as "Name(args)"

    void SetUp() override {
        CacheTest::SetUp();
        // Captures this and is copied into every hook below, so all of them write to the same list
        // and the order of calls across hooks is kept.
        auto rec = [this](const QString &s) { calls << s; };
        StartEdit::EditClient = [rec](int32_t s, int16_t f) { rec(QString("EditClient(%1,%2)").arg(s).arg(f)); };
        StartEdit::NewClient = [rec](int16_t f, const QString &n) { rec(QString("NewClient(%1,%2)").arg(f).arg(n)); };
        StartEdit::EditDriver = [rec](int32_t s) { rec(QString("EditDriver(%1)").arg(s)); };
        StartEdit::NewDriver = [rec](const QString &n) { rec(QString("NewDriver(%1)").arg(n)); };
        StartEdit::DriverAddSalesItem = [rec](int32_t s, int16_t t, Currency r) {
            // The amount is written as a plain number without trailing zeros: a rate of 1.5 reads
            // 1.5 and a whole 1 reads 1.
            rec(QString("DriverAddSalesItem(%1,%2,%3)").arg(s).arg(t).arg(r.ToDouble()));
        };
        StartEdit::DriverCopyRateTable = [rec](int32_t s) { rec(QString("DriverCopyRateTable(%1)").arg(s)); };
        StartEdit::EditSalesItem = [rec](int32_t s, int16_t f) { rec(QString("EditSalesItem(%1,%2)").arg(s).arg(f)); };
        StartEdit::NewSalesItem = [rec](bool c, int16_t f, const QString &n, const QString &d) {
            // The credit flag comes out as 1 or 0, so a credit item asked for from 15 starts
            // "NewSalesItem(1,15,".
            rec(QString("NewSalesItem(%1,%2,%3,%4)").arg(c).arg(f).arg(n, d));
        };
        StartEdit::PriceDefaultsAddSalesItem = [rec](const QString &n, const QString &d, int32_t s) {
            rec(QString("PriceDefaultsAddSalesItem(%1,%2,%3)").arg(n, d).arg(s));
        };
        StartEdit::StartLookup = [rec](int16_t t, int32_t s) { rec(QString("StartLookup(%1,%2)").arg(t).arg(s)); };
        EditJobLink::SetClient = [rec](int32_t s) { rec(QString("SetClient(%1)").arg(s)); };
        EditJobLink::AddSalesItem = [rec](int32_t s, Currency q) {
            rec(QString("AddSalesItem(%1,%2)").arg(s).arg(q.ToDouble()));
        };
        // Asking for the boxes records nothing by itself; a line appears only when one of the
        // three setters is called. The selector's number is copied into each setter, so the line
        // still names it after this call has returned.
        StartEdit::ReportSelector = [rec](int16_t f) {
            StartEdit::ReportSelectorBoxes b;
            b.SetFirstName = [rec, f](const QString &t) { rec(QString("Sel%1.FirstName(%2)").arg(f).arg(t)); };
            b.SetFirstNumber = [rec, f](const QString &t) { rec(QString("Sel%1.FirstNumber(%2)").arg(f).arg(t)); };
            b.SetLastName = [rec, f](const QString &t) { rec(QString("Sel%1.LastName(%2)").arg(f).arg(t)); };
            return b;
        };
    }
    void TearDown() override {
        // The hooks live outside the fixture and would keep pointing at it after the test, so a
        // hook added in SetUp needs its line here too.
        StartEdit::EditClient = nullptr;
        StartEdit::NewClient = nullptr;
        StartEdit::EditDriver = nullptr;
        StartEdit::NewDriver = nullptr;
        StartEdit::DriverAddSalesItem = nullptr;
        StartEdit::DriverCopyRateTable = nullptr;
        StartEdit::EditSalesItem = nullptr;
        StartEdit::NewSalesItem = nullptr;
        StartEdit::PriceDefaultsAddSalesItem = nullptr;
        StartEdit::StartLookup = nullptr;
        StartEdit::ReportSelector = nullptr;
        EditJobLink::SetClient = nullptr;
        EditJobLink::AddSalesItem = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        // Windows that delete themselves on closing only post that deletion; delivering it here
        // destroys them before the base class takes down its part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CacheTest::TearDown();
    }

    void AddClient(int32_t serial, const QString &name, const QString &phone = QString()) const {
        // Without a phone the column gets an empty Value rather than an empty string.
        File("Clients.kv3")
            ->Execute("INSERT INTO Client (SerialNumber, FirmName, Phone) VALUES (?, ?, ?)",
                      {Value::Long(serial), Value(name), phone.isEmpty() ? Value() : Value(phone)});
    }
    void AddDestination(int32_t serial, int16_t sequence, const QString &lookup, bool active = true,
                        const QString &phone = QString()) const {
        // IDSequence joins the two numbers, so serial 5 with sequence 2 gives 5002; it stays
        // unique only while sequences are below 1000. FullName is built from the lookup name, so
        // "Dock" is stored with "Dock Inc".
        File("Dests.kv3")
            ->Execute("INSERT INTO Destination (SerialNumber, Sequence, IDSequence, Lookup, "
                      "FullName, Addr1, Phone, Active, ChangeNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
                      {Value::Long(serial), Value::Integer(sequence),
                       Value::Long(serial * 1000 + sequence), Value(lookup), Value(lookup + " Inc"),
                       Value("1 Main St"), phone.isEmpty() ? Value() : Value(phone),
                       Value::Bool(active)});
    }
    void AddDriver(int32_t serial, const QString &name) const {
        // Each driver gets the same phone, so only the serial and the name tell them apart.
        File("Drivers.kv3")
            ->Execute("INSERT INTO Driver (SerialNumber, DriverName, Phone) VALUES (?, ?, ?)",
                      {Value::Long(serial), Value(name), Value("5551234")});
    }
    void AddSalesItem(int32_t serial, const QString &name, bool credit) const {
        // The description repeats the name, "Toll" giving "Toll desc", so text matching the name
        // matches the description as well.
        File("Jobs.kv3")
            ->Execute("INSERT INTO SalesItem (SerialNumber, Name, Description, IsCredit) VALUES "
                      "(?, ?, ?, ?)",
                      {Value::Long(serial), Value(name), Value(name + " desc"), Value::Bool(credit)});
    }
};
