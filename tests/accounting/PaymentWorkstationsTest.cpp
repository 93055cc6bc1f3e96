// A check posted while another workstation works on the same invoices, each
// workstation a process of its own on one data folder.
#include "WindowAccess.h"
#include "accounting/Markpaid.h"
#include "accounting/PaymentsFixture.h"
#include "accounting/RecordPayments.h"
#include "platform/Grid.h"
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace {
// Runs the payment worker to its end and returns what it printed. A timeout or a nonzero exit code
// is recorded as a failure, with the worker's error output for the latter, yet the output is still
// returned, so the caller's own comparison runs too.
QByteArray RunWorker(const QStringList &args) {
    QProcess p;
    p.start(QV_PAYMENT_WORKER, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}
} // namespace

using PaymentWorkstationsTest = PaymentsTest;

// Kills a posting worker in three rounds on the same data, then judges the outcome from the
// database alone: a check found there must cover its full 50 invoices, so a half-written one shows
// up as a smaller count.
TEST_F(PaymentWorkstationsTest, AKilledPostLeavesEachCheckWhollyPostedOrNotAtAll) {
    const int invoices = 3000, perCheck = 50;
    {
        auto db = File("Invoices.kv3");
        // One transaction around all 3000 inserts, so they are committed once, before the first
        // worker starts.
        db->Begin(true);
        for (int i = 1; i <= invoices; ++i)
            db->Execute("INSERT INTO Invoice (SerialNumber, ClientNumber, Total, UnPaid, Pay1Amt, "
                        "Pay2Amt, Pay3Amt, ChangeNumber) VALUES (?, 1, 10, -1, 0, 0, 0, 1)",
                        {Value::Long(2026000000 + i)});
        db->Commit();
    }
    const QString go = dataPath + "go";
    QFile(go).open(QIODevice::WriteOnly);
    int printed = 0;
    for (int round = 0; round < 3; ++round) {
        QProcess p;
        // The prefixes R0C, R1C and R2C differ by round, so checks of two rounds are not merged by
        // the GROUP BY below.
        p.start(QV_PAYMENT_WORKER,
                {dataPath, "forever", QString::number(perCheck), go, QString("R%1C").arg(round)});
        ASSERT_TRUE(p.waitForStarted());
        QByteArray out;
        // Reads until three lines are out or the worker ends.
        while (out.count('\n') < 3 && p.state() == QProcess::Running) {
            p.waitForReadyRead(5000);
            out += p.readAllStandardOutput();
        }
        // The kill proves something only on a worker that posts.
        ASSERT_GE(out.count('\n'), 1) << p.readAllStandardError().toStdString();
        ASSERT_EQ(p.state(), QProcess::Running) << "round " << round;
        // 700, 2000 and 3300 microseconds, so the rounds aim at different moments of a post.
        QThread::usleep(700 + 1300 * round); // killed wherever it is then
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(10000);
        // Lines written before the kill but not yet read must count as well.
        out += p.readAllStandardOutput();
        printed += int(out.count('\n'));
    }
    auto db = File("Invoices.kv3");
    EXPECT_EQ(db->Scalar("PRAGMA integrity_check").ToText(), "ok");
    // Every check found pays exactly its invoices, each with one payment.
    const SqliteResult checks =
        db->Query("SELECT Pay1Chk, COUNT(*), SUM(UnPaid = 0 AND Pay1Amt = 10 AND Pay2Amt = 0) "
                  "FROM Invoice WHERE Pay1Chk IS NOT NULL GROUP BY Pay1Chk");
    // At least, not exactly: a kill can fall after a check is committed and before its line is
    // out.
    EXPECT_GE(int(checks.rows.size()), printed);
    for (const auto &row : checks.rows) {
        EXPECT_EQ(row[1].ToLong(), perCheck) << row[0].ToText().toStdString();
        EXPECT_EQ(row[2].ToLong(), perCheck) << row[0].ToText().toStdString();
    }
    // Also covers invoices without a check number, which the grouped query leaves out: one paid
    // with no check is counted here.
    EXPECT_EQ(db->Scalar("SELECT COUNT(*) FROM Invoice WHERE (UnPaid = 0) <> (Pay1Chk IS NOT NULL)")
                  .ToLong(),
              0);
}

TEST_F(PaymentWorkstationsTest, ADueChangedByAnotherWorkstationAfterLoadingRefusesThePost) {
    AddClient(40, "Acme Legal");
    AddInvoice(2026000001, 40, "100");
    AddInvoice(2026000002, 40, "50");
    AddInvoice(2026000003, 40, "30");
    KVTGeneral::RecordPayments(1);
    Markpaid *w = WindowAccess::Current<Markpaid>();
    ASSERT_TRUE(w);
    w->Command1_Click(2); // Mark All
    // The dues as loaded: 100 + 50 + 30.
    w->Text1[1]->setText("180");
    w->Text1[2]->setText("5511");

    // Meanwhile another workstation posts 20.00 to the second invoice.
    EXPECT_EQ(RunWorker({dataPath, "pay", "2026000002", "20", "OTHER"}), "POSTED\n");
    // Read after the other post, so the last comparison shows that the refused post left this
    // invoice alone.
    const int32_t changeAfterOther = Stored(2026000002).ChangeNumber;

    dialogs->answers = {Msg::Yes};
    w->Command1_Click(0);
    EXPECT_EQ(dialogs->Last().text.toStdString(),
              "Nothing was posted: another workstation changed these invoices since the list was "
              "loaded.\r\n\r\nInvoice 2026000002: due $50.00 is now $30.00, $20.00 less\r\n\r\n"
              "Please open Record Payments again to reload the list.");
    EXPECT_EQ(WindowAccess::Current<Markpaid>(), w); // the window, its marks and boxes stay
    EXPECT_TRUE(w->IsMarked(1) && w->IsMarked(2) && w->IsMarked(3));
    EXPECT_EQ(w->Text1[1]->text(), "180");
    // The two invoices nobody else touched must stay unpaid as well: one changed due refuses the
    // whole check.
    for (int32_t serial : {2026000001, 2026000003}) {
        EXPECT_EQ(Stored(serial).ChangeNumber, 1);
        EXPECT_TRUE(Stored(serial).UnPaid);
    }
    EXPECT_EQ(Stored(2026000002).Slots[0].Amt, Money("20"));
    EXPECT_EQ(Stored(2026000002).Slots[0].Chk.ToText(), "OTHER");
    EXPECT_EQ(Stored(2026000002).ChangeNumber, changeAfterOther);
}
