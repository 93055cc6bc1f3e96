// Another workstation saving the same client, driver, destination or sales item while
// this one has it open in its editor. The test program runs itself again as
// that workstation: the worker test works only when it is given the write
// in its environment.
#include "WindowAccess.h"
#include "data/SqliteDb.h"
#include "WindowAccess.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmEditSalesItem.h"
#include <QLineEdit>
#include <QProcess>

namespace {
// The parent test sets this variable for the child process and the worker reads it there, so both
// sides must agree on its layout: eight fields parted by tabs, in the order in which
// WriteElsewhere joins them.
const char *const WriteEnv = "QV_OTHER_WORKSTATION_WRITE";

// One field of one row written as another workstation's save writes it:
// with a fresh change number from the counter.
struct RowWrite {
    // Appended to the data path as it stands, so the path has to end in its own separator.
    QString file;
    // The table's number in the change counters, for instance 105 for Client.
    int16_t counterTable;
    // The key is not SerialNumber in every table: the destination case finds its row by
    // IDSequence.
    QString table, keyField;
    int32_t key;
    QString field, text;
};
} // namespace

using OtherWorkstation = DataAccessTest;

// Runs in the child process. The parts are 0 data path, 1 file, 2 counter table, 3 table, 4 key
// field, 5 key, 6 field and 7 text.
TEST_F(OtherWorkstation, Worker) {
    const QStringList w = qEnvironmentVariable(WriteEnv).split('\t');
    // In an ordinary run the variable is unset and its empty text cannot split into eight parts,
    // so the test skips itself. A tab inside a value would change the count too, and lead to the
    // same skip.
    if (w.size() != 8)
        GTEST_SKIP() << "runs only as the other workstation of EditorsChangedElsewhere";
    // The counter call below takes no path, so the global one must point at the parent's folder
    // first.
    KVTGlobals::DataPath = w[0];
    int32_t change = 0;
    MSAccessLayerShared::GetNextChangeNumber(int16_t(w[2].toInt()), change);
    // Table and field names cannot be bound as SQL parameters, so they are quoted into the
    // statement; the values are bound in the order text, change number, key.
    SqliteDb::Open(w[0] + w[1])
        ->Execute("UPDATE " + QuoteIdent(w[3]) + " SET " + QuoteIdent(w[6]) +
                      " = ?, ChangeNumber = ? WHERE " + QuoteIdent(w[4]) + " = ?",
                  {Value(w[7]), Value::Long(change), Value::Long(w[5].toInt())});
}

namespace {
// Puts one row of each kind into its data file, all with change number 50, so that an editor
// opened on one has a known state from which another process can depart.
struct EditorsChangedElsewhere : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        Exec("Clients.kv3", "INSERT INTO Client (SerialNumber, ChangeNumber, FirmName) VALUES "
                            "(5, 50, 'Acme Freight')");
        Exec("Drivers.kv3", "INSERT INTO Driver (SerialNumber, ChangeNumber, DriverName, Active) "
                            "VALUES (7, 50, 'Zed', -1)");
        Exec("Dests.kv3", "INSERT INTO Destination (SerialNumber, Sequence, IDSequence, "
                          "ChangeNumber, Active, FullName) VALUES (3, 1, 3001, 50, -1, 'Gamma')");
        Exec("Jobs.kv3",
             "INSERT INTO SalesItem (SerialNumber, ChangeNumber, Name, Description, "
             "IsActive, PricingMethod, Rate) VALUES (9, 50, 'Wait', 'Wait time', -1, 2, 5)");
        // The counters start above the rows' 50: the first number taken after this is 61. The
        // serial counters are not given a value here, and ASaveThatFailsTakesNoNumber expects to
        // read them as 0.
        for (int16_t table : {103, 105, 106, 120})
            SetCounter(table, 60);
    }
    void TearDown() override {
        // The base fixture's list of editors to close does not include this one, so it is closed
        // here, before the base flushes the closed windows.
        if (frmEditDestination *w = WindowAccess::Instance<frmEditDestination>())
            w->close();
        EditorTest::TearDown();
    }
    // Starts this same program as a child that makes the one write, and waits for it, so the
    // change is in the data file when this returns. The result is void because the ASSERT macros
    // need that.
    void WriteElsewhere(const RowWrite &w) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(WriteEnv, QStringList{dataPath, w.file, QString::number(w.counterTable), w.table,
                                         w.keyField, QString::number(w.key), w.field, w.text}
                                 .join('\t'));
        // The child then needs no display and puts no window on the screen.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess p;
        p.setProcessEnvironment(env);
        // Error output joins the normal output, so a failure message below shows both.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The filter keeps the child to the worker alone; without it the child would run the whole
        // suite, including the tests that start children.
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OtherWorkstation.Worker"});
        // False after a minute without an end, and also when the child could not be started.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAll());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        // Exit code 0 is not proof of a write: a skipped worker, or a filter that matches nothing,
        // ends with 0 as well. The count of one passed test rules both out.
        ASSERT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
};
} // namespace

TEST_F(EditorsChangedElsewhere, TheLaterAcceptAsksBeforeOverwriting) {
    struct Case {
        const char *record;
        std::function<QWidget *()> open; // the editor, its name box typed into
        // The editors share no type with a name box, so each case casts the widget back to the
        // class its own open returned.
        std::function<QLineEdit *(QWidget *)> nameBox;
        std::function<void(QWidget *)> accept;
        // Writes a field other than the name, so the stored text tells whose save took hold.
        RowWrite other;
        QString stored; // the name and the other's field as stored now
    };
    const std::vector<Case> cases = {
        {"client",
         [] {
             StartEdit::EditClient(5, 2);
             return WindowAccess::Current<frmEditClient>();
         },
         [](QWidget *w) { return static_cast<frmEditClient *>(w)->txtFirmName; },
         [](QWidget *w) { static_cast<frmEditClient *>(w)->cmdAccept_Click(); },
         {"Clients.kv3", 105, "Client", "SerialNumber", 5, "City", "Albany"},
         "SELECT FirmName || ' / ' || COALESCE(City, '-') FROM Client"},
        {"driver",
         [] {
             StartEdit::EditDriver(7);
             return WindowAccess::Current<frmEditDriver>();
         },
         [](QWidget *w) { return static_cast<frmEditDriver *>(w)->txtName; },
         [](QWidget *w) { static_cast<frmEditDriver *>(w)->cmdAccept_Click(); },
         {"Drivers.kv3", 106, "Driver", "SerialNumber", 7, "City", "Albany"},
         "SELECT DriverName || ' / ' || COALESCE(City, '-') FROM Driver"},
        {"destination",
         [] {
             // Opened by IDSequence 3001, not by SerialNumber 3. This case's query sorts Active
             // first, where -1 comes before 0, and then takes the highest Sequence, so it reads
             // the latest active row.
             frmEditDestination::Launch(nullptr, 0, 3001);
             return WindowAccess::Instance<frmEditDestination>();
         },
         [](QWidget *w) { return static_cast<frmEditDestination *>(w)->txtFullName; },
         [](QWidget *w) { static_cast<frmEditDestination *>(w)->cmdAccept_Click(); },
         {"Dests.kv3", 103, "Destination", "IDSequence", 3001, "City", "Albany"},
         "SELECT FullName || ' / ' || COALESCE(City, '-') FROM Destination "
         "ORDER BY Active, Sequence DESC LIMIT 1"},
        {"sales item",
         [] {
             StartEdit::EditSalesItem(9, 2);
             return WindowAccess::Current<frmEditSalesItem>();
         },
         [](QWidget *w) { return static_cast<frmEditSalesItem *>(w)->txtName; },
         [](QWidget *w) { static_cast<frmEditSalesItem *>(w)->cmdAccept_Click(); },
         {"Jobs.kv3", 120, "SalesItem", "SerialNumber", 9, "Description", "Albany"},
         "SELECT Name || ' / ' || COALESCE(Description, '-') FROM SalesItem WHERE SerialNumber = "
         "9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        QWidget *w = c.open();
        ASSERT_NE(w, nullptr);
        // Taken before the box is changed: it is the name that must still be stored after a
        // refusal, as in "Acme Freight / Albany" for the client.
        const QString name = c.nameBox(w)->text();
        c.nameBox(w)->setText("Renamed");
        // Has to come after the opening: the editor was loaded at change number 50, and the row
        // now carries 61.
        WriteElsewhere(c.other);
        // Queries anew at each call, so every check sees the file as it is then.
        auto stored = [&] { return Rows(c.other.file, c.stored).rows[0][0].ToText(); };

        // Enter (an empty queue takes the default button) and No both keep
        // the other workstation's change.
        for (const std::deque<int> &answer : {std::deque<int>{}, std::deque<int>{Msg::No}}) {
            SCOPED_TRACE(answer.empty() ? "Enter" : "No");
            dialogs->answers = answer;
            // Both rounds use the same window: a refusal must leave it open with its text, and the
            // next Accept must ask again.
            c.accept(w);
            EXPECT_EQ(dialogs->Last().text, QString("This ") + c.record +
                                                " was changed on another workstation since you "
                                                "opened it. Overwrite those changes?");
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(c.nameBox(w)->text(), "Renamed");
            EXPECT_EQ(stored(), name + " / Albany");
        }

        dialogs->answers = {Msg::Yes};
        c.accept(w);
        Flush();
        // Compares just the part before the first separator, the name; what became of the other
        // field is checked for a sales item in the next test.
        EXPECT_EQ(stored().section(" / ", 0, 0), "Renamed");
    }
}

// The overwrite question runs a loop of its own: an Accept that arrives
// meanwhile writes nothing and asks nothing.
TEST_F(EditorsChangedElsewhere, ASecondAcceptDuringTheQuestionDoesNothing) {
    // Runs a call from inside the message box, before the box is answered, which stands for an
    // Accept arriving while the question is open.
    struct AcceptAgain : ScriptedDialogs {
        std::function<void()> during;
        int MsgBox(const QString &text, int style, const QString &title) override {
            // Emptied before it is called: if the inner Accept did ask, its box would otherwise
            // start yet another Accept, without end.
            if (const auto again = std::exchange(during, nullptr))
                again();
            return ScriptedDialogs::MsgBox(text, style, title);
        }
    };
    StartEdit::EditSalesItem(9, 2);
    frmEditSalesItem *w = WindowAccess::Current<frmEditSalesItem>();
    ASSERT_NE(w, nullptr);
    w->txtName->setText("Renamed");
    WriteElsewhere({"Jobs.kv3", 120, "SalesItem", "SerialNumber", 9, "Description", "Albany"});

    const auto boxes = std::make_shared<AcceptAgain>();
    boxes->during = [w] { w->cmdAccept_Click(); };
    boxes->answers = {Msg::Yes};
    Dialogs::Install(boxes);
    w->cmdAccept_Click();
    // An aliasing pointer with an empty owner: it points at the fixture's own dialogs but will not
    // delete them, as the fixture still holds them.
    Dialogs::Install(
        std::shared_ptr<ScriptedDialogs>(std::shared_ptr<ScriptedDialogs>(), &*dialogs));
    Flush();
    // A question from the inner Accept would have gone through the same box and made this 2.
    ASSERT_EQ(boxes->prompts.size(), 1u);
    EXPECT_TRUE(boxes->prompts[0].text.startsWith("This sales item was changed"));
    // The counter stood at 60, the other workstation took 61 and this save 62; a second save would
    // have left 63. The description is "Wait time" again because the confirmed save put the
    // editor's own value over "Albany".
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT Name || ' / ' || Description || ' / ' || ChangeNumber "
                               "FROM SalesItem WHERE SerialNumber = 9")
                  .rows[0][0]
                  .ToText(),
              "Renamed / Wait time / 62"); // this window's save, once
}

// A save that the data file refuses gives its numbers back: they are taken
// inside the save's own write.
TEST_F(EditorsChangedElsewhere, ASaveThatFailsTakesNoNumber) {
    struct Case {
        const char *record;
        std::function<QWidget *()> open;
        std::function<void(QWidget *)> accept;
        const char *file, *table;
        int16_t counter;
    };
    const std::vector<Case> cases = {
        {"client",
         [] {
             StartEdit::EditClient(5, 2);
             return WindowAccess::Current<frmEditClient>();
         },
         [](QWidget *w) {
             static_cast<frmEditClient *>(w)->txtFirmName->setText("Renamed");
             static_cast<frmEditClient *>(w)->cmdAccept_Click();
         },
         "Clients.kv3", "Client", 105},
        {"new client",
         [] {
             // The one case that starts without a stored row, so here the serial number counter
             // matters as well as the change number.
             StartEdit::NewClient(2, "Beta Freight");
             return WindowAccess::Current<frmEditClient>();
         },
         [](QWidget *w) {
             static_cast<frmEditClient *>(w)->txtFirmName->setText("Renamed");
             static_cast<frmEditClient *>(w)->cmdAccept_Click();
         },
         "Clients.kv3", "Client", 105},
        {"driver",
         [] {
             StartEdit::EditDriver(7);
             return WindowAccess::Current<frmEditDriver>();
         },
         [](QWidget *w) {
             static_cast<frmEditDriver *>(w)->txtName->setText("Renamed");
             static_cast<frmEditDriver *>(w)->cmdAccept_Click();
         },
         "Drivers.kv3", "Driver", 106},
        {"destination",
         [] {
             frmEditDestination::Launch(nullptr, 0, 3001);
             return WindowAccess::Instance<frmEditDestination>();
         },
         [](QWidget *w) {
             static_cast<frmEditDestination *>(w)->txtFullName->setText("Renamed");
             static_cast<frmEditDestination *>(w)->cmdAccept_Click();
         },
         "Dests.kv3", "Destination", 103},
        {"sales item",
         [] {
             StartEdit::EditSalesItem(9, 2);
             return WindowAccess::Current<frmEditSalesItem>();
         },
         [](QWidget *w) {
             static_cast<frmEditSalesItem *>(w)->txtName->setText("Renamed");
             static_cast<frmEditSalesItem *>(w)->cmdAccept_Click();
         },
         "Jobs.kv3", "SalesItem", 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        // Both kinds of write are refused, so it does not matter which one a save uses. The client
        // table comes up in two cases, hence IF NOT EXISTS. The fixture's rows are already in
        // place, as these triggers would refuse them too.
        for (const char *when : {"INSERT", "UPDATE"})
            Exec(c.file, QString("CREATE TRIGGER IF NOT EXISTS refuse_%1 BEFORE %1 ON %2 BEGIN "
                                 "SELECT RAISE(ABORT, 'refused'); END")
                             .arg(when, c.table));
        QWidget *w = c.open();
        ASSERT_NE(w, nullptr);
        // Drops whatever was asked up to now, so the check below sees prompts from this Accept
        // alone.
        dialogs->prompts.clear();
        c.accept(w);
        EXPECT_FALSE(dialogs->prompts.empty()); // told it was not saved
        // Still the fixture's 60, also in the second client case, which shares counter 105 with
        // the first.
        EXPECT_EQ(Counter(c.counter), 60);
        EXPECT_EQ(Counter(c.counter, "SerialNum"), 0);
        // Nothing has been flushed since the Accept, so the deferred deletion of a closed window
        // has not been forced and the pointer can still be used here.
        w->close();
        Flush();
    }
}
