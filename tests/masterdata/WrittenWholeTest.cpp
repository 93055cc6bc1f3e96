// Windows whose one command writes several rows (the priorities' Move, the
// job default sales items' and the tax defaults' Accept) store them whole or
// not at all: a write that fails after its first row leaves every row as it
// was, a file held by another workstation is named and nothing is written,
// and the window keeps what was typed for another try.
#include "HeldFileStep.h"
#include "WindowAccess.h"
#include "data/sfrmCalcC2.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/frmEditPriority.h"
#include "platform/Grid.h"
#include <QCheckBox>
#include <QLineEdit>
#include <functional>

namespace {
struct WrittenWholeTest : EditorTest {
    // One window's command that writes several rows.
    struct Case {
        const char *name;
        // The table the rows live in, and an SQL condition on NEW that picks
        // the row the command writes second.
        QString file, table, second;
        // Opens the window and makes the change; then the command itself.
        std::function<void()> open, command;
        // The stored rows, and what the window shows (the typed values).
        std::function<QStringList()> stored, shown;
        QStringList before, after, typed;
        // Told when another workstation holds the file through the command.
        QString held;
    };

    void SetUp() override {
        EditorTest::SetUp();
        Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, ChangeNumber, Name, Code, "
                           "ListOrder) VALUES (1, 1, 'Standard', 'STD', 1), "
                           "(2, 1, 'Rush', 'RUSH', 2), (4, 1, 'Overnight', 'ON', 3)");
        SetCounter(114, 100);
        Exec("Jobs.kv3", "INSERT INTO SalesItem (SerialNumber, Name, Description) VALUES "
                         "(2, 'Wait', 'Waiting'), (3, 'Fuel', 'Fuel surcharge')");
        sfrmCalcC2::SetDefault("3", "SALESITEM", 0);
        sfrmCalcC2::SetDefault("2", "SALESQTY", 0);
        sfrmCalcC2::SetDefault("2", "SALESITEM", 1);
        sfrmCalcC2::SetDefault("1", "SALESQTY", 1);
        sfrmCalcC2::SetDefault("0", "TaxOnInvoi", 0);
        sfrmCalcC2::SetDefault("State", "TaxLabel", 0);
        sfrmCalcC2::SetDefault("0.05", "TaxRate", 0);
    }
    void TearDown() override {
        if (frmEditPriority::IsLoaded())
            WindowAccess::Instance<frmEditPriority>()->close();
        EditorTest::TearDown();
    }

    // Another program refusing the write of one row, as a full disk or a
    // damaged page would refuse it.
    void Refuse(const Case &c) const {
        for (const char *when : {"INSERT", "UPDATE"})
            Exec(c.file, QString("CREATE TRIGGER refuse_%1 BEFORE %1 ON [%2] WHEN %3 BEGIN "
                                 "SELECT RAISE(ABORT, 'refused'); END")
                             .arg(when, c.table, c.second));
    }
    void Allow(const Case &c) const {
        for (const char *when : {"INSERT", "UPDATE"})
            Exec(c.file, QString("DROP TRIGGER refuse_%1").arg(when));
    }

    QStringList Priorities() const {
        QStringList rows;
        for (const auto &row : Rows("Prices.kv3", "SELECT Name, ListOrder, ChangeNumber FROM "
                                                  "Priority ORDER BY SerialNumber")
                                   .rows)
            rows << row[0].ToText() + ":" + row[1].ToText() + ":" + row[2].ToText();
        return rows;
    }
    static QStringList Settings(const std::vector<std::pair<const char *, int16_t>> &keys) {
        QStringList values;
        for (const auto &[keyword, index] : keys)
            values << sfrmCalcC2::GetDefault(keyword, index);
        return values;
    }
    static QStringList SalesSlots() {
        QStringList filled;
        for (int16_t i = 0; i < 10; ++i)
            filled << Settings({{"SALESITEM", i}, {"SALESQTY", i}}).join(':');
        return filled;
    }

    std::vector<Case> Cases() {
        const QString kept = "\r\nNothing was written; what you typed is still here.  Please "
                             "try again in a moment.";
        Case move{"Move Up",
                  "Prices.kv3",
                  "Priority",
                  "NEW.SerialNumber = 4",
                  [] {
                      frmEditPriority::ShowWindow();
                      WindowAccess::Instance<frmEditPriority>()->vsFlexGrid1->SetRow(3);
                  },
                  [] { WindowAccess::Instance<frmEditPriority>()->Command1_Click(3); },
                  [this] { return Priorities(); },
                  [] {
                      if (!frmEditPriority::IsLoaded())
                          return QStringList{"closed"};
                      const Grid *g = WindowAccess::Instance<frmEditPriority>()->vsFlexGrid1;
                      QStringList names;
                      for (int r = 1; r < g->Rows(); ++r)
                          names << g->TextMatrix(r, 2);
                      return names << "at " + g->TextMatrix(g->Row(), 2);
                  },
                  {"Standard:1:1", "Rush:2:1", "Overnight:3:1"},
                  {"Standard:1:1", "Rush:3:101", "Overnight:2:102"},
                  {"Standard", "Rush", "Overnight", "at Overnight"},
                  "Move Up was not done: another workstation is holding the data file Prices.kv3.  "
                  "Please try again in a moment."};
        QStringList emptied(8, "0:");
        Case sales{
            "Job Default Sales Items",
            "Defaults.kv3",
            "Default",
            "NEW.Keyword = 'SALESQTY' AND NEW.[Index] = 0",
            [] {
                frmEditPriceDefaults::ShowWindow();
                frmEditPriceDefaults *w = WindowAccess::Current<frmEditPriceDefaults>();
                w->vsfgSalesItemDefaults->SetRow(1);
                w->cmdRemove_Click();
                w->vsfgSalesItemDefaults->SetTextMatrix(1, 3, "4");
            },
            [] { WindowAccess::Current<frmEditPriceDefaults>()->cmdAccept_Click(); },
            [] { return SalesSlots(); },
            [] {
                const frmEditPriceDefaults *w = WindowAccess::Current<frmEditPriceDefaults>();
                if (!w)
                    return QStringList{"closed"};
                QStringList rows;
                for (int r = 1; r < w->vsfgSalesItemDefaults->Rows(); ++r)
                    rows << w->vsfgSalesItemDefaults->TextMatrix(r, 2) + "|" +
                                w->vsfgSalesItemDefaults->TextMatrix(r, 3);
                return rows;
            },
            QStringList{"3:2", "2:1"} + QStringList(8, ":"),
            QStringList{"2:4", "0:1"} + emptied,
            {"2|4"},
            "The default sales item list was not saved: another workstation is holding the data "
            "file Defaults.kv3." +
                kept};
        Case tax{"Tax Defaults",
                 "Defaults.kv3",
                 "Default",
                 "NEW.Keyword = 'TaxLabel'",
                 [] {
                     frmEditTaxDefaults::ShowWindow();
                     frmEditTaxDefaults *w = WindowAccess::Current<frmEditTaxDefaults>();
                     w->chkApplyTaxOnInvoice->setChecked(true);
                     w->txtTaxDescription->setText("County");
                     w->txtTaxRate->setText("7%");
                 },
                 [] { WindowAccess::Current<frmEditTaxDefaults>()->cmdAccept_Click(); },
                 [] {
                     return Settings({{"TaxOnInvoi", 0}, {"TaxLabel", 0}, {"TaxRate", 0}});
                 },
                 [] {
                     const frmEditTaxDefaults *w = WindowAccess::Current<frmEditTaxDefaults>();
                     if (!w)
                         return QStringList{"closed"};
                     return QStringList{w->chkApplyTaxOnInvoice->isChecked() ? "ticked" : "clear",
                                        w->txtTaxDescription->text(), w->txtTaxRate->text()};
                 },
                 {"0", "State", "0.05"},
                 {"1", "County", "0.07"},
                 {"ticked", "County", "7%"},
                 "The tax setup was not saved: another workstation is holding the data file "
                 "Defaults.kv3." +
                     kept};
        return {move, sales, tax};
    }

    // Runs the command; an error that escaped it fails the test.
    static void Run(const Case &c) {
        try {
            c.command();
        } catch (const DataError &e) {
            ADD_FAILURE() << "escaped the command: " << e.Description.toStdString();
        }
    }
    // The command again with nothing in its way: every row stored.
    void StoredOnTheNextTry(const Case &c) {
        dialogs->prompts.clear();
        Run(c);
        EXPECT_EQ(dialogs->Messages(), QStringList{});
        EXPECT_EQ(c.stored(), c.after);
    }
};
} // namespace

TEST_F(WrittenWholeTest, AWriteRefusedAfterItsFirstRowLeavesEveryRowAsItWas) {
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.stored(), c.before);
        c.open();
        Refuse(c);
        dialogs->prompts.clear();
        Run(c);
        EXPECT_EQ(c.stored(), c.before);
        ASSERT_EQ(dialogs->Messages().size(), 1);
        EXPECT_TRUE(dialogs->Messages()[0].contains("refused"))
            << dialogs->Messages()[0].toStdString();
        EXPECT_EQ(c.shown(), c.typed);
        Allow(c);
        StoredOnTheNextTry(c);
        Flush();
    }
}

// Held for a write, or so that even readers are kept out: either way the
// command waits, and once the person gives the wait up the message names
// the step and the file.
TEST_F(WrittenWholeTest, AFileHeldElsewhereIsNamedAndNothingIsWritten) {
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.stored(), c.before);
        c.open();
        for (const char *mode : {"hold", "hold-exclusive"}) {
            SCOPED_TRACE(mode);
            dialogs->prompts.clear();
            HeldFileStep::HeldThroughout(
                QV_FILE_HOLD_WORKER, dataPath, c.file, *dialogs, [&c] { Run(c); }, mode);
            EXPECT_EQ(dialogs->Messages(), (QStringList{HeldFile::KeepTryingText(c.file), c.held}));
            EXPECT_EQ(c.stored(), c.before);
            EXPECT_EQ(c.shown(), c.typed);
        }
        StoredOnTheNextTry(c);
        Flush();
    }
}
