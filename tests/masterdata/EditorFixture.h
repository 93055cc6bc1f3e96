#pragma once
// A data folder with every data file, the editors wired to the launcher's
// hooks, and the job editor's call-backs recorded. Open editors are closed
// and destroyed after each test.
#include "masterdata/CacheFixture.h"
#include "WindowAccess.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/StartEdit.h"
#include "masterdata/StartEditEditors.h"
#include "masterdata/frmEditClient.h"
#include "masterdata/frmEditDriver.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "masterdata/frmEditSalesItem.h"
#include "masterdata/frmEditTaxDefaults.h"
#include <QApplication>
#include <QStringList>
#include <QEvent>
#include <utility>
#include <vector>

struct EditorTest : CacheTest {
    std::vector<int32_t> setClientCalls;
    std::vector<std::pair<int32_t, Currency>> jobSalesItemCalls;

    void SetUp() override {
        CacheTest::SetUp();
        StartEdit::WireEditors();
        EditJobLink::SetClient = [this](int32_t n) { setClientCalls.push_back(n); };
        EditJobLink::AddSalesItem = [this](int32_t n, Currency q) {
            jobSalesItemCalls.emplace_back(n, q);
        };
    }
    void TearDown() override {
        for (QWidget *w : std::initializer_list<QWidget *>{
                 WindowAccess::Current<frmEditClient>(), WindowAccess::Current<frmEditDriver>(), WindowAccess::Current<frmEditSalesItem>(),
                 WindowAccess::Current<frmEditPriceDefaults>(), WindowAccess::Current<frmEditTaxDefaults>()})
            if (w)
                w->close();
        Flush();
        EditJobLink::SetClient = nullptr;
        EditJobLink::AddSalesItem = nullptr;
        StartEdit::EditClient = nullptr;
        StartEdit::NewClient = nullptr;
        StartEdit::EditDriver = nullptr;
        StartEdit::NewDriver = nullptr;
        StartEdit::DriverAddSalesItem = nullptr;
        StartEdit::DriverCopyRateTable = nullptr;
        StartEdit::EditSalesItem = nullptr;
        StartEdit::NewSalesItem = nullptr;
        StartEdit::PriceDefaultsAddSalesItem = nullptr;
        CacheTest::TearDown();
    }

    // Destroys the windows closed so far.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // One row of a query on a data file (the test fails when there is none).
    std::vector<Value> Row(const QString &file, const QString &sql,
                           const std::vector<Value> &params = {}) const {
        SqliteResult r = Rows(file, sql, params);
        EXPECT_EQ(r.rows.size(), 1u) << sql.toStdString();
        return r.rows.empty() ? std::vector<Value>() : r.rows[0];
    }
    // A value's text, "<Null>" for Null; a stored flag as -1 or 0.
    static QString Text(const Value &v) {
        if (v.IsNull())
            return "<Null>";
        return v.type() == Value::Type::Boolean ? QString::number(v.ToBool() ? -1 : 0) : v.ToText();
    }
    // The rows of a query, each as its values' texts (Text) joined by Sep.
    QStringList Stored(const QString &file, const QString &sql, QChar sep = ' ') const {
        QStringList out;
        for (const auto &row : Rows(file, sql).rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << Text(v);
            out << cells.join(sep);
        }
        return out;
    }
    // Both counters of a table.
    void SetCounters(int16_t tableNum, int32_t changeNum, int32_t serialNum) const {
        File("ChgNums.kv3")
            ->Execute(
                "INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (?, ?, ?)",
                {Value::Integer(tableNum), Value::Long(changeNum), Value::Long(serialNum)});
    }
};
