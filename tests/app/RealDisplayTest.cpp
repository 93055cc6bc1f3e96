// The program's windows on a real X display with a window manager, where
// windows have frames (title bar and borders) that the offscreen platform
// does not draw: every window, frame included, lies within the screen's
// available area once shown and framed, and a window that remembers its
// place opens again where it stood.
//
// Each test starts its own X server (Xvfb, 1280 x 800, on a free display)
// and window manager (openbox), runs its own body again in a program of
// its own on that display (QT_QPA_PLATFORM=xcb), and stops both.
#include "HeldElsewhere.h"
#include "ProgramWindows.h"
#include "RealDisplayLimit.h"
#include "WindowAccess.h"
#include "accounting/Markpaid.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "dispatch/DispatchBoardRows.h"
#include "masterdata/GetAny.h"
#include "masterdata/JobDataCacheModule.h"
#include "masterdata/StartEdit.h"
#include "masterdata/frmEditClient.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmEditDriver.h"
#include "masterdata/frmEditSalesItem.h"
#include "masterdata/frmPriceEdits.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/FormUtilsShared.h"
#include "shared/HeldFileWait.h"
#include "shared/WinWaitWin.h"
#include "shared/frmWinWait.h"
#include "shared/sFormUtils.h"
#include "webstatus/frmWSPStatus.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <optional>
#include <thread>

namespace {

constexpr char InsideVariable[] = "QV_ON_REAL_DISPLAY";

// An X server and a window manager on it, for the life of the object.
class XDisplay {
  public:
    XDisplay() {
        for (const char *program : {"Xvfb", "openbox"})
            if (QStandardPaths::findExecutable(program).isEmpty()) {
                m_error =
                    QString("%1 is not installed (scripts/install-deps installs it)").arg(program);
                return;
            }
        // -displayfd: the server takes the first free display number and
        // writes it to its output once it accepts connections.
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten",
                                "tcp", "-nolisten", "unix-abstract"});
        QElapsedTimer waited;
        waited.start();
        QByteArray out;
        while (!out.contains('\n') && waited.elapsed() < 20000 &&
               m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(200);
            out += m_server.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok) {
            m_error =
                "Xvfb did not start: " + QString::fromLocal8Bit(m_server.readAllStandardError());
            return;
        }
        m_display = QString(":%1").arg(number);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_manager.setStandardOutputFile(QProcess::nullDevice());
        // A window shown before the manager has taken the screen may stay
        // unframed: openbox runs its start-up command once it manages the
        // screen, and the display is ready when that command has run.
        const QString ready = m_readyDir.filePath("ready");
        m_manager.start("openbox", {"--sm-disable", "--startup", "touch " + ready});
        waited.restart();
        while (!QFileInfo::exists(ready) && waited.elapsed() < 20000 &&
               m_manager.state() != QProcess::NotRunning)
            QThread::msleep(20);
        if (!QFileInfo::exists(ready))
            m_error = "openbox did not take the screen";
    }
    ~XDisplay() {
        for (QProcess *p : {&m_manager, &m_server}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    QString Error() const { return m_error; }
    QString Display() const { return m_display; }

  private:
    QProcess m_server;
    QProcess m_manager;
    QTemporaryDir m_readyDir;
    QString m_display;
    QString m_error;
};

bool Framed(const QWidget *w);
void WaitShownAndFramed(QWidget *w);

// True inside the program that runs on the real display, once the window
// manager frames a window there. Outside, starts the display, runs the
// current test there and reports how it ended.
bool OnRealDisplay() {
    if (qEnvironmentVariable(InsideVariable) == "1") {
        QWidget probe;
        probe.resize(200, 100);
        probe.show();
        WaitShownAndFramed(&probe);
        EXPECT_TRUE(Framed(&probe)) << "no window manager frames the windows";
        return Framed(&probe);
    }
    XDisplay x;
    if (!x.Error().isEmpty()) {
        ADD_FAILURE() << x.Error().toStdString();
        return false;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.Display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(InsideVariable, "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name()),
               "--gtest_color=no"});
    const bool finished = run.waitForFinished(240000);
    if (!finished) {
        run.kill();
        run.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_TRUE(finished) << "the run on the real display did not end:\n" << output.toStdString();
    EXPECT_TRUE(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}

// A window's frame as the window system knows it now (the widget's own
// view of its frame can lag behind the window manager).
QRect FrameOf(const QWidget *w) {
    return w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry();
}

// A frame is known once it lies around the window's inside; a window
// still being mapped can report a frame of a single pixel.
bool Framed(const QWidget *w) {
    if (w->windowFlags() & Qt::FramelessWindowHint)
        return true;
    const QRect frame = FrameOf(w),
                inside = w->windowHandle() ? w->windowHandle()->geometry() : w->geometry();
    return frame != inside && frame.contains(inside);
}

// Waits until the window is shown, framed by the window manager, and stands
// still (the program may move or resize it once the frame is known).
void WaitShownAndFramed(QWidget *w) {
    QElapsedTimer waited;
    waited.start();
    QRect last;
    int still = 0;
    while (waited.elapsed() < 10000 && still < 4) {
        QTest::qWait(50);
        const QRect now = FrameOf(w);
        still = w->isVisible() && Framed(w) && now == last ? still + 1 : 0;
        last = now;
    }
}

QRect AvailableArea(const QWidget *w) {
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// The fault of a window whose frame lies (partly) outside the available area.
QStringList OutsideTheArea(const QString &name, QWidget *w) {
    WaitShownAndFramed(w);
    const QRect area = AvailableArea(w), frame = FrameOf(w);
    if (area.contains(frame))
        return {};
    return {QString("%1: its frame %2,%3 %4 x %5 lies outside the available area %6 x %7")
                .arg(name)
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.width())
                .arg(area.height())};
}

struct RealDisplayTest : ProgramWindows::ProgramWindowsTest {
    void SetUp() override {
        ProgramWindowsTest::SetUp();
        sFormUtils::SetPositionStoreFile(programDir.filePath("positions.ini"));
    }
    void TearDown() override {
        sFormUtils::SetPositionStoreFile(QString());
        ProgramWindowsTest::TearDown();
    }
};

// The main window starts at a stored place far past the screen's
// bottom-right corner, and the database watch opens in that corner: both
// come wholly into view, as does every other window, the print preview of
// a long document too.
TEST_F(RealDisplayTest, EveryWindowLiesWithinTheAvailableAreaFrameIncluded) {
    if (!OnRealDisplay())
        return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1280, 800));
    const QStringList problems =
        ProblemsOfEveryWindow(&OutsideTheArea, {"MainTop=99999", "MainLeft=99999"});
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// Framed on the real display, with its fonts, every window shows its texts
// whole and every grid column within its grid: the job editor on a stored
// job and its pricing among them.
TEST_F(RealDisplayTest, EveryWindowShowsItsTextsAndColumnsWhole) {
    if (!OnRealDisplay())
        return;
    const QStringList problems = ProblemsOfEveryWindow([](const QString &name, QWidget *w) {
        WaitShownAndFramed(w);
        return WindowLayout::Problems(name, w);
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// The board at its opening size on a 1280-wide screen shows every column
// whole, its heading and the release time on one line.
TEST_F(RealDisplayTest, TheDispatchBoardShowsEveryColumnAtItsOpeningSize) {
    if (!OnRealDisplay())
        return;
    StartProgram();
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Execute("INSERT INTO Job (SerialNumber, UnDone, PriorityNumber, ReleaseDateTime, "
                  "ChangeNumber) VALUES (2026000001, 15, 1, ?, 1)",
                  {Value::Date(DayCount::FromParts(2026, 12, 14, 9, 45))});
    menu->MenuItem(10, 50)->trigger();
    Dispatch *board = WindowAccess::Instance<Dispatch>();
    ASSERT_TRUE(board);
    WaitShownAndFramed(board);
    Grid *g = board->vsfgJobs;
    ASSERT_EQ(g->Rows(), 2);
    const QString released = g->TextMatrix(1, DispatchBoardRows::ColReleased);
    EXPECT_EQ(released, "12/14/2026 - 09:45 am");
    EXPECT_GE(g->columnWidth(DispatchBoardRows::ColReleased),
              g->fontMetrics().horizontalAdvance(released) + 8);
    const QHeaderView *header = g->horizontalHeader();
    for (int c = 0; c < g->Cols(); ++c) {
        if (g->ColHidden(c))
            continue;
        const QString heading = g->TextMatrix(0, c);
        EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width())
            << heading.toStdString() << " lies past the grid's right edge";
        EXPECT_GE(g->columnWidth(c), header->fontMetrics().horizontalAdvance(heading) + 8)
            << heading.toStdString();
    }
}

// The position is kept of the outer corner, and a window restored while it
// loads (before the window manager frames it) must stand there with its
// frame, not with its inside; a window that keeps its size too opens again
// as large as it was.
TEST_F(RealDisplayTest, AWindowOpenedAgainStandsWhereItStood) {
    if (!OnRealDisplay())
        return;
    StartProgram();
    KVTMenu *main = menu.get();
    const WindowLayout::Opener windows[] = {
        {"frmEditDriver",
         [] {
             StartEdit::NewDriver("");
             return ProgramWindows::Shown<frmEditDriver>();
         },
         [](QWidget *w) { static_cast<frmEditDriver *>(w)->cmdCancel->click(); }},
        {"Dispatch",
         [main] {
             main->MenuItem(10, 50)->trigger();
             return static_cast<QWidget *>(WindowAccess::Instance<Dispatch>());
         }},
    };
    for (const WindowLayout::Opener &o : windows) {
        SCOPED_TRACE(o.name);
        auto open = [&o] {
            QWidget *w = o.open();
            if (w)
                WaitShownAndFramed(w);
            return w;
        };
        auto close = [&o](QWidget *w) {
            o.close ? o.close(w) : void(w->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QWidget *w = open();
        ASSERT_TRUE(w && Framed(w));
        // Somewhere else within the area, as a user drags it.
        const QRect area = AvailableArea(w);
        const QPoint to = FrameOf(w).topLeft() == area.topLeft() + QPoint(97, 61)
                              ? area.topLeft() + QPoint(41, 23)
                              : area.topLeft() + QPoint(97, 61);
        w->windowHandle()->setFramePosition(to);
        WaitShownAndFramed(w);
        ASSERT_EQ(FrameOf(w).topLeft(), to);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            const QRect stood = FrameOf(w);
            close(w);
            w = open();
            ASSERT_TRUE(w);
            EXPECT_EQ(FrameOf(w), stood);
        }
        close(w);
    }
}

// Records the text a label shows each time it paints.
struct PaintedTexts : QObject {
    QStringList texts;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            texts << static_cast<QLabel *>(o)->text();
        return false;
    }
};

// A caller that blocks right after showing a wait window (a payment post
// waiting on a counter file another workstation holds) runs no window
// events until it is done: the window's text must be on the screen by the
// time the opening, or a status update, returns. The window manager maps
// a new window only after a round trip, so a window merely shown stays
// blank through the whole wait.
TEST_F(RealDisplayTest, AWaitWindowPaintsItsTextBeforeItsCallerGoesOn) {
    if (!OnRealDisplay())
        return;
    PaintedTexts shared, progress;
    WinWaitWin::Instance()->lblStatus->installEventFilter(&shared);
    frmWinWait::Instance()->lblStatus->installEventFilter(&progress);
    struct Case {
        const char *what;
        std::function<void()> call;
        PaintedTexts &painted;
        QString text;
    };
    const std::vector<Case> cases = {
        {"WinWaitWin opened", [] { FormUtilsShared::ShowWaitWindow("Updating Files"); }, shared,
         "Updating Files"},
        {"WinWaitWin updated", [] { FormUtilsShared::UpdateWaitWindow("Invoices Found: 15"); },
         shared, "Invoices Found: 15"},
        {"frmWinWait begun",
         [] { frmWinWait::Instance()->Begin("Adding Scheduled Jobs", false, false); }, progress,
         "Adding Scheduled Jobs\r\n\r\n"},
        {"frmWinWait updated", [] { frmWinWait::Instance()->UpdateStatus("3 Job(s) Added"); },
         progress, "Adding Scheduled Jobs\r\n\r\n3 Job(s) Added"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.painted.texts.clear();
        c.call(); // the caller blocks from here on
        EXPECT_TRUE(c.painted.texts.contains(c.text)) << c.painted.texts.join(" | ").toStdString();
    }
    FormUtilsShared::CloseWaitWindow();
    frmWinWait::Instance()->done();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A typist at the keyboard of the display, the mouse at hand: keys and
// clicks reach the window the window system gives them to, as they are
// typed, whether or not the program is busy. Through the X server's test
// extension, on a connection of its own; empty Error when it could be
// opened.
class Keyboard {
  public:
    explicit Keyboard(const QString &display) {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst) {
            m_error = "the X libraries are not installed";
            return;
        }
        open = reinterpret_cast<void *(*)(const char *)>(dlsym(m_x11, "XOpenDisplay"));
        close = reinterpret_cast<int (*)(void *)>(dlsym(m_x11, "XCloseDisplay"));
        flush = reinterpret_cast<int (*)(void *)>(dlsym(m_x11, "XFlush"));
        keysym = reinterpret_cast<unsigned long (*)(const char *)>(dlsym(m_x11, "XStringToKeysym"));
        keycode = reinterpret_cast<unsigned char (*)(void *, unsigned long)>(
            dlsym(m_x11, "XKeysymToKeycode"));
        fake = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(
            dlsym(m_xtst, "XTestFakeKeyEvent"));
        move = reinterpret_cast<int (*)(void *, int, int, int, unsigned long)>(
            dlsym(m_xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(
            dlsym(m_xtst, "XTestFakeButtonEvent"));
        if (!open || !close || !flush || !keysym || !keycode || !fake || !move || !button ||
            !(m_display = open(display.toLocal8Bit().constData())))
            m_error = "the display's keyboard could not be reached";
    }
    ~Keyboard() {
        if (m_display)
            close(m_display);
        for (void *library : {m_xtst, m_x11})
            if (library)
                dlclose(library);
    }
    QString Error() const { return m_error; }

    // Alt with a key named as X names it ("F4").
    void Alt(const QString &key) {
        Press("Alt_L", [&] { Tap(key); });
    }
    // Alt with a letter, then Text, all at once.
    void ChordThenType(char letter, const QString &text) {
        Press("Alt_L", [&] { Tap(QString(QChar(letter))); });
        Type(text);
    }
    // A key named as X names it ("Return").
    void Named(const QString &key) { Tap(key); }
    // A key every 30 ms, on a US keyboard.
    void Type(const QString &text) {
        for (QChar ch : text) {
            if (ch.isUpper())
                Press("Shift_L", [&] { Tap(ch.toLower()); });
            else if (ch == ':')
                Press("Shift_L", [&] { Tap("semicolon"); });
            else
                Tap(ch == ' ' ? QString("space") : ch == '/' ? QString("slash") : QString(ch));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    // A left click at a point of the screen.
    void Click(QPoint onScreen) {
        move(m_display, -1, onScreen.x(), onScreen.y(), 0);
        button(m_display, 1, true, 0);
        button(m_display, 1, false, 0);
        flush(m_display);
    }

  private:
    void Key(const QString &name, bool down) {
        fake(m_display, keycode(m_display, keysym(name.toLatin1().constData())), down, 0);
        flush(m_display);
    }
    void Tap(const QString &name) {
        Key(name, true);
        Key(name, false);
    }
    void Press(const char *modifier, const std::function<void()> &with) {
        Key(modifier, true);
        with();
        Key(modifier, false);
    }

    void *m_x11 = nullptr, *m_xtst = nullptr, *m_display = nullptr;
    void *(*open)(const char *) = nullptr;
    int (*close)(void *) = nullptr;
    int (*flush)(void *) = nullptr;
    unsigned long (*keysym)(const char *) = nullptr;
    unsigned char (*keycode)(void *, unsigned long) = nullptr;
    int (*fake)(void *, unsigned, int, unsigned long) = nullptr;
    int (*move)(void *, int, int, int, unsigned long) = nullptr;
    int (*button)(void *, unsigned, int, unsigned long) = nullptr;
    QString m_error;
};

QRect Half(int which);

// A person at the display: each step waits until the person sees what it
// needs (looked at on the window thread every 50 ms, whatever loop runs
// there: a wait's, a question's), then acts at the keyboard or the mouse.
// A step that sees nothing for a minute gives up: the person answers a
// question still shown with its default button and acts no more, so that
// the step below it can return and the test tell what was not seen.
class Person {
  public:
    struct Step {
        const char *name;
        std::function<bool()> sees;
        std::function<void()> does;
    };
    explicit Person(std::vector<Step> steps) : m_steps(std::move(steps)) {
        m_since.start();
        m_tick.setInterval(50);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            if (m_steps[m_at].sees()) {
                if (m_steps[m_at].does)
                    m_steps[m_at].does();
                m_since.restart();
                if (++m_at == m_steps.size())
                    m_tick.stop();
            } else if (m_since.elapsed() > 60000) {
                m_gaveUp = m_steps[m_at].name;
                m_tick.stop();
                if (QMessageBox *question = Dialogs::ShownWaitingStepsQuestion())
                    question->defaultButton()->click();
            }
        });
        m_tick.start();
    }
    bool Done() const { return m_at == m_steps.size() || !m_gaveUp.empty(); }
    // The step that saw nothing; empty when every step acted.
    std::string GaveUpAt() const { return m_gaveUp; }

  private:
    std::vector<Step> m_steps;
    size_t m_at = 0;
    std::string m_gaveUp;
    QElapsedTimer m_since;
    QTimer m_tick;
};

QPoint OnScreen(const QWidget *w) {
    return w->mapToGlobal(w->rect().center());
}

// A search standing partly behind another window: once it is in front
// (clicked where it shows), the person clicks in its box.
Person::Step ClickItsBoxInFront(Keyboard &keyboard, QLineEdit *box) {
    return {"the search in front",
            [box] {
                return box->window()->isActiveWindow() &&
                       QApplication::widgetAt(OnScreen(box)) == box;
            },
            [&keyboard, box] { keyboard.Click(OnScreen(box)); }};
}

// The program started on the real display with its own boxes and its wait
// windows, for as long as it lives; the display's keyboard and mouse at hand.
struct ProgramOnTheDisplay {
    Keyboard keyboard{qEnvironmentVariable("DISPLAY")};
    std::shared_ptr<IDialogs> scripted;
    explicit ProgramOnTheDisplay(ProgramWindows::ProgramWindowsTest &test) {
        test.StartProgram();
        scripted = Dialogs::Install(std::make_shared<QtDialogs>());
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
    }
    ~ProgramOnTheDisplay() {
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        Dialogs::Install(scripted);
    }
};

// Setup > Add/Edit Client, "Pellucid" and Enter: the search closes, and the
// client editor's opening read waits on Clients.kv3, which another
// workstation keeps even readers out of. The person goes to the main menu,
// opens the job editor (F2), clicks its special instructions and types "n"
// there, a key every 0.3 s, while the "keep trying?" question comes up:
// every key lands there, and the job editor keeps the keyboard. Clicked,
// the question takes Return; the client editor opens once the file is let
// go.
TEST_F(RealDisplayTest, AnOpeningsQuestionTakesNoKeyTypedInTheJobEditor) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    ProgramOnTheDisplay display(*this);
    ASSERT_EQ(display.keyboard.Error(), "");
    SqliteDb::Open(dataPath + "Clients.kv3")
        ->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (63, 'Pellucid Optics')");
    KVTMenu *main = menu.get();
    main->show();
    WaitShownAndFramed(main);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    std::optional<HeldElsewhere> held;
    limit.Holds(held);
    GetAny *search = nullptr;
    EditJob *editor = nullptr;
    QMessageBox *question = nullptr;
    int typed = 0, typedWhileAsked = 0;
    bool keptTheKeyboard = true, questionTookIt = false;
    QElapsedTimer lastKey;
    const auto instructions = [&] { return editor->txtSpecialInstructions->toPlainText(); };
    Person person({
        {"the main menu", [&] { return main->isActiveWindow(); },
         [&] { display.keyboard.ChordThenType('s', "c"); }},
        {"the search",
         [&] {
             search = WindowAccess::Instance<GetAny>();
             return search && search->isActiveWindow();
         },
         [&] { display.keyboard.Type("Pellucid"); }},
        {"the client listed",
         [&] {
             return !search->SearchPending() && search->vsFlexGrid1->Rows() > 1 &&
                    search->vsFlexGrid1->TextMatrix(1, 1) == "Pellucid Optics";
         },
         [&] {
             held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold-exclusive");
             display.keyboard.Named("Return");
         }},
        {"the opening waits", [] { return WindowSteps::WaitingWindow() != nullptr; },
         [&] { main->activateWindow(); }},
        {"the main menu during the wait", [&] { return main->isActiveWindow(); },
         [&] { display.keyboard.Named("F2"); }},
        {"the job editor",
         [&] {
             editor = WindowAccess::Instance<EditJob>();
             return editor && editor->isVisible() && editor->isActiveWindow();
         },
         [&] { display.keyboard.Click(OnScreen(editor->txtSpecialInstructions)); }},
        {"the instructions clicked", [&] { return editor->txtSpecialInstructions->hasFocus(); },
         nullptr},
        {"ten keys typed while asked",
         [&] {
             question = Dialogs::ShownWaitingStepsQuestion();
             if (question) {
                 keptTheKeyboard = keptTheKeyboard && editor->isActiveWindow();
                 questionTookIt = questionTookIt || question->isActiveWindow();
             }
             if (lastKey.isValid() && lastKey.elapsed() < 300)
                 return false;
             if (question && typedWhileAsked == 10)
                 return true;
             display.keyboard.Type("n");
             lastKey.restart();
             ++typed;
             typedWhileAsked += question ? 1 : 0;
             return false;
         },
         nullptr},
        {"the keys read",
         [&] {
             keptTheKeyboard = keptTheKeyboard && editor->isActiveWindow();
             questionTookIt = questionTookIt || question->isActiveWindow();
             return instructions().size() >= typed || lastKey.elapsed() > 3000;
         },
         [&] {
             display.keyboard.Click(OnScreen(question->findChild<QLabel *>("qt_msgbox_label")));
         }},
        {"the question clicked", [&] { return question->isActiveWindow(); },
         [&] { display.keyboard.Named("Return"); }},
        {"the question answered", [] { return !Dialogs::ShownWaitingStepsQuestion(); },
         [&] { held->ReleaseAfter(0); }},
    });
    const bool opened = Typist::Until(
        [&] {
            frmEditClient *w = WindowAccess::Current<frmEditClient>();
            return person.Done() && w && w->isVisible() &&
                   w->txtFirmName->text() == "Pellucid Optics";
        },
        120000);
    held.reset();
    EXPECT_EQ(person.GaveUpAt(), "");
    EXPECT_EQ(editor ? instructions().toStdString() : "", std::string(size_t(typed), 'n'));
    EXPECT_TRUE(keptTheKeyboard) << "the job editor lost the keyboard while asked";
    EXPECT_FALSE(questionTookIt) << "the question took the keyboard from the job editor";
    EXPECT_TRUE(opened) << "the client editor did not open once the file was let go";
    if (editor) {
        editor->State.JobChanged = false;
        editor->cmdCancel_Click();
    }
}

// The stored job of the program's windows, dispatched, both its stops
// arrived and priced: cash on delivery, not yet paid. Its Jobs.kv3.
std::shared_ptr<SqliteDb> StoreACodJobToFinish() {
    ProgramWindows::StoreOneJob();
    const std::shared_ptr<SqliteDb> jobs = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
    jobs->Execute("UPDATE Job SET CashOnDelivery = -1, DateTimeDispatched = 46370.4");
    jobs->Execute("UPDATE JobStop SET DateTimeArrived = 46370.7 WHERE SerialNumber = 902");
    return jobs;
}

// The job editor's Accept waits on Jobs.kv3, which another workstation
// holds for a write; meanwhile the person goes to the client search and
// types there. Once the file is let go the job is saved, and its step asks
// "This is a COD job ..." while the person is still typing in the search:
// every key lands there, and the search keeps the keyboard. A click on the
// job editor, refused as its step has not yet returned, gives the question
// the keyboard, and Return answers it.
TEST_F(RealDisplayTest, AQuestionAskedAfterASavesWaitIsReachedFromTheWindowThatWaits) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    ProgramOnTheDisplay display(*this);
    ASSERT_EQ(display.keyboard.Error(), "");
    const std::shared_ptr<SqliteDb> jobs = StoreACodJobToFinish();
    StartEdit::StartFind(105, 2, 0);
    GetAny *search = WindowAccess::Instance<GetAny>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(RealDisplayPlace::AtEdge(search, false));
    EditJob::Launch(ProgramWindows::FixtureJob, 3, 1);
    QPointer<EditJob> editor = WindowAccess::Instance<EditJob>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(RealDisplayPlace::AtEdge(editor, true));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));

    std::optional<HeldElsewhere> held;
    limit.Holds(held);
    QLineEdit *box = search->Text1[search->ActiveSearchBox()];
    QMessageBox *question = nullptr;
    int refusals = 0;
    bool keptTheKeyboard = true, questionTookIt = false, refused = false;
    QElapsedTimer typedAt;
    Person person({
        {"the job editor", [&] { return editor->isActiveWindow(); },
         [&] { display.keyboard.Click(OnScreen(editor->txtRequester)); }},
        {"the Requester", [&] { return editor->txtRequester->hasFocus(); },
         [&] {
             display.keyboard.Named("End");
             display.keyboard.Type(" Okafor");
         }},
        {"the job changed", [&] { return editor->cmdAccept->isEnabled(); },
         [&] {
             held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold");
             display.keyboard.Click(OnScreen(editor->cmdAccept));
         }},
        // The search may stand partly behind the job editor: the person
        // clicks it where it shows, then in its box.
        {"the save waits",
         [&] {
             return WindowSteps::StepWaits(editor) &&
                    !RealDisplayPlace::ShownPoint(search->vsFlexGrid1).isNull();
         },
         [&] { display.keyboard.Click(RealDisplayPlace::ShownPoint(search->vsFlexGrid1)); }},
        {"the search in front",
         [&] { return search->isActiveWindow() && QApplication::widgetAt(OnScreen(box)) == box; },
         [&] { display.keyboard.Click(OnScreen(box)); }},
        {"the search's box", [&] { return box->hasFocus(); }, [&] { display.keyboard.Type("ab"); }},
        {"the keys in the search", [&] { return box->text() == "ab"; },
         [&] { held->ReleaseAfter(0); }},
        {"the job's question",
         [&] {
             question = Dialogs::ShownWaitingStepsQuestion();
             if (question && question->text().contains("keep trying")) {
                 // Only on a machine too busy for the steps above: answered
                 // by a click.
                 QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
                 return false;
             }
             return question && question->text().contains("COD") && Framed(question);
         },
         [&] {
             display.keyboard.Type("cd");
             typedAt.start();
         }},
        {"the keys read",
         [&] {
             keptTheKeyboard = keptTheKeyboard && search->isActiveWindow();
             questionTookIt = questionTookIt || question->isActiveWindow();
             return (box->text() == "abcd" || typedAt.elapsed() > 3000) &&
                    QApplication::widgetAt(OnScreen(editor->txtRequester)) == editor->txtRequester;
         },
         [&] {
             refusals = WindowSteps::Refusals();
             display.keyboard.Click(OnScreen(editor->txtRequester));
         }},
        {"the question given the keyboard",
         [&] {
             refused = refused || WindowSteps::Refusals() > refusals;
             return question->isActiveWindow();
         },
         [&] { display.keyboard.Named("Return"); }},
    });
    const bool saved = Typist::Until([&] { return person.Done() && !editor; }, 120000);
    held.reset();
    EXPECT_EQ(person.GaveUpAt(), "");
    EXPECT_EQ(box->text(), "abcd");
    EXPECT_TRUE(keptTheKeyboard) << "the search lost the keyboard while asked";
    EXPECT_FALSE(questionTookIt) << "the question took the keyboard from the search";
    EXPECT_TRUE(refused) << "the click on the job editor was not refused";
    EXPECT_TRUE(saved) << "the job editor did not close after its save";
    EXPECT_EQ(jobs->Scalar("SELECT Requestor || ' ' || UnDone FROM Job").ToText(), "Pat Okafor 45");
}

// Add New in a search (Alt+A) and a name typed at once: the keys typed while
// the editor opens (the destination's lookup lists read again first) all
// reach its name box, in order, whichever editor the search opens.
TEST_F(RealDisplayTest, ANameTypedAsAnEditorOpensFromItsSearchIsTheNameItOpensWith) {
    if (!OnRealDisplay())
        return;
    StartProgram();
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    // Every list has been written to: the opening reads them again.
    for (int16_t table : {106, 114, 115})
        SqliteDb::Open(dataPath + "ChgNums.kv3")
            ->Execute("INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) "
                      "VALUES (?, 1, 0)",
                      {Value::Integer(table)});
    // The name box of the editor Current gives, once it is shown.
    auto nameBox = [](auto current, auto box) {
        return [current, box]() -> QLineEdit * {
            auto *editor = current();
            return editor && editor->isVisible() ? editor->*box : nullptr;
        };
    };
    const auto salesItem =
        nameBox(&WindowAccess::Current<frmEditSalesItem>, &frmEditSalesItem::txtName);
    struct Case {
        const char *name;
        int16_t table;
        int32_t whichOne;
        std::function<QLineEdit *()> nameBox; // the open editor's
        const char *typed;
    };
    const Case cases[] = {
        {"destination", 103, 0,
         nameBox(&WindowAccess::Instance<frmEditDestination>, &frmEditDestination::txtFullName),
         "Brackenridge Lab Dock"},
        {"client", 105, 0,
         nameBox(&WindowAccess::Current<frmEditClient>, &frmEditClient::txtFirmName),
         "Waiting Time"},
        {"driver", 106, 0, nameBox(&WindowAccess::Current<frmEditDriver>, &frmEditDriver::txtName),
         "Waiting Time"},
        {"sales item", 120, 0, salesItem, "Waiting Time"},
        {"credit item", 120, 1, salesItem, "Waiting Time"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JobDataCacheModule::ResetDataCaches();
        StartEdit::StartFind(c.table, 2, c.whichOne);
        GetAny *search = WindowAccess::Instance<GetAny>();
        ASSERT_TRUE(search);
        WaitShownAndFramed(search);
        ASSERT_TRUE(QTest::qWaitForWindowActive(search));
        const QString typed = QString::fromLatin1(c.typed);
        std::thread typist([&] { keyboard.ChordThenType('a', typed); });
        Typist::Until([&] {
            QLineEdit *box = c.nameBox();
            return box && box->text() == typed;
        });
        typist.join();
        QLineEdit *box = c.nameBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), typed);
        if (frmEditDestination *destination = WindowAccess::Instance<frmEditDestination>())
            destination->cmdClose_Click();
        else
            box->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Add Job on the dispatch board and Add Scheduled Job on the scheduled jobs
// list (Alt+A), and a name typed at once: every key typed while the button
// is pressed and the job editor opens reaches its requester box, in order.
TEST_F(RealDisplayTest, ANameTypedAsTheJobEditorOpensFromAListIsTheRequesterItOpensWith) {
    if (!OnRealDisplay())
        return;
    StartProgram();
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    struct Case {
        const char *name;
        int entry; // of the main menu's first menu
        std::function<QWidget *()> list;
        const char *typed;
    };
    const Case cases[] = {
        {"dispatch board", 50,
         [] { return static_cast<QWidget *>(WindowAccess::Instance<Dispatch>()); },
         "Quentin Hale Bracken"},
        {"scheduled jobs list", 43,
         [] { return static_cast<QWidget *>(WindowAccess::Instance<frmSchedJobs>()); },
         "ABCDEFGHIJKLMNOPQRST"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menu->MenuItem(10, c.entry)->trigger();
        QWidget *list = c.list();
        ASSERT_TRUE(list);
        WaitShownAndFramed(list);
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        std::thread typist([&] { keyboard.ChordThenType('a', QString::fromLatin1(c.typed)); });
        Typist::Until([&] {
            EditJob *opened = WindowAccess::Instance<EditJob>();
            return opened && opened->isVisible() &&
                   opened->txtRequester->text() == QLatin1String(c.typed);
        });
        typist.join();
        EditJob *editor = WindowAccess::Instance<EditJob>();
        ASSERT_TRUE(editor && editor->isVisible());
        EXPECT_EQ(editor->txtRequester->text().toStdString(), c.typed);
        editor->State.JobChanged = false;
        editor->cmdCancel_Click();
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window of one box, where the user types: shown, framed and active, its
// box given the focus. Null when the window manager never made it active.
QLineEdit *OpenTypingWindow(QWidget &window) {
    auto *box = new QLineEdit(&window);
    window.show();
    WaitShownAndFramed(&window);
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    box->setFocus();
    return box;
}

// A wait that offers nothing to answer (the lookup lists read again as a
// window opens) leaves the keyboard to the window the user types at.
TEST_F(RealDisplayTest, AWaitWithNothingToAnswerLeavesTheKeysWhereTheyAreTyped) {
    if (!OnRealDisplay())
        return;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    QWidget window;
    QLineEdit *box = OpenTypingWindow(window);
    ASSERT_TRUE(box);
    keyboard.Type("x");
    Typist::Until([box] { return box->text() == "x"; });
    frmWinWait::Instance()->Begin("Updating data cache...", false, false);
    WaitShownAndFramed(frmWinWait::Instance());
    keyboard.Type("ab");
    Typist::Until([box] { return box->text() == "xab"; });
    frmWinWait::Instance()->done();
    // The keys must stay where they were typed once the wait closes: it is
    // given its time.
    QTest::qWait(200);
    EXPECT_EQ(box->text(), "xab");
}

// The dispatch board's Edit Job (Alt+E) waits on Jobs.kv3, which another
// workstation keeps even readers out of; meanwhile the person goes to the
// driver search beside the board and types a name of 40 letters there: each
// lands in its box as it is typed. Once the file is let go the job editor
// opens, and none of the letters reaches it.
TEST_F(RealDisplayTest, KeysTypedInASearchWhileTheBoardLoadsAJobLandThere) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    ProgramOnTheDisplay display(*this);
    ASSERT_EQ(display.keyboard.Error(), "");
    ProgramWindows::StoreOneJobOnTheBoard();
    StartEdit::StartFind(106, 2, 0);
    GetAny *search = WindowAccess::Instance<GetAny>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(RealDisplayPlace::AtEdge(search, false));
    menu->MenuItem(10, 50)->trigger();
    Dispatch *board = WindowAccess::Instance<Dispatch>();
    ASSERT_TRUE(board);
    ASSERT_TRUE(RealDisplayPlace::AtEdge(board, true));
    ASSERT_EQ(board->vsfgJobs->Rows(), 2);
    board->vsfgJobs->SetRow(1);
    board->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(board));
    board->vsfgJobs->setFocus();

    struct KeysAtTheJobEditor : QObject {
        QString typed;
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() == QEvent::KeyPress && o->isWidgetType() &&
                qobject_cast<EditJob *>(static_cast<QWidget *>(o)->window()))
                typed += static_cast<QKeyEvent *>(e)->text();
            return false;
        }
    } atTheEditor;
    qApp->installEventFilter(&atTheEditor);
    std::optional<HeldElsewhere> held;
    limit.Holds(held);
    const auto letGo = qScopeGuard([&] {
        qApp->removeEventFilter(&atTheEditor);
        held.reset();
    });
    const QString name = QStringLiteral("Chidi Okonkwo Barrington of Northgate IL");
    QLineEdit *box = search->Text1[search->ActiveSearchBox()];
    QString duringTheWait;
    QElapsedTimer typedAt;
    EditJob *editor = nullptr;
    Person person({
        {"the board", [&] { return board->isActiveWindow() && board->vsfgJobs->hasFocus(); },
         [&] {
             held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
             display.keyboard.Alt("e");
         }},
        // The search stands partly behind the board.
        {"the load waits",
         [&] {
             return WindowSteps::WaitingWindow() != nullptr &&
                    !RealDisplayPlace::ShownPoint(search->vsFlexGrid1).isNull();
         },
         [&] { display.keyboard.Click(RealDisplayPlace::ShownPoint(search->vsFlexGrid1)); }},
        ClickItsBoxInFront(display.keyboard, box),
        {"the search's box", [&] { return box->hasFocus(); },
         [&] {
             display.keyboard.Type(name);
             typedAt.start();
         }},
        {"the name read", [&] { return box->text() == name || typedAt.elapsed() > 5000; },
         [&] {
             duringTheWait = box->text();
             held->ReleaseAfter(0);
         }},
        {"the job editor",
         [&] {
             // Only on a machine too busy for the steps above: answered by
             // a click.
             if (QMessageBox *question = Dialogs::ShownWaitingStepsQuestion())
                 QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
             editor = WindowAccess::Instance<EditJob>();
             return editor && editor->isVisible() && !WindowSteps::WaitingWindow();
         },
         nullptr},
    });
    Typist::Until([&] { return person.Done(); }, 120000);
    Typist::Settle();
    EXPECT_EQ(person.GaveUpAt(), "");
    EXPECT_EQ(duringTheWait.toStdString(), name.toStdString())
        << "the letters did not land in the search as typed";
    EXPECT_EQ(box->text().toStdString(), name.toStdString());
    EXPECT_EQ(atTheEditor.typed.toStdString(), "")
        << "letters typed in the search reached the job editor";
    if (editor) {
        editor->State.JobChanged = false;
        editor->cmdCancel_Click();
    }
}

// The stall alert, opened by the minute check while the user types in a
// window, shows on top of it without taking the keyboard: the keys typed
// after it opens, a Space among them, reach the box typed in, and the alert
// stays.
TEST_F(RealDisplayTest, TheStallAlertShowsOnTopAndLeavesTheKeysWhereTheyAreTyped) {
    if (!OnRealDisplay())
        return;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    // The window typed in covers the screen, in a colour of its own.
    QWidget window;
    window.setGeometry(AvailableArea(&window).adjusted(10, 40, -10, -10));
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::red));
    QLineEdit *box = OpenTypingWindow(window);
    ASSERT_TRUE(box);
    keyboard.Type("Note ");
    Typist::Until([box] { return box->text() == "Note "; });
    frmWSPStatus::ShowAlert("The last WSP Update was at 12/14/2026 9:45:00 AM.");
    frmWSPStatus *alert = WindowAccess::Current<frmWSPStatus>();
    ASSERT_TRUE(alert);
    WaitShownAndFramed(alert);
    keyboard.Type("call Bob at 5");
    Typist::Until([box] { return box->text() == "Note call Bob at 5"; });
    EXPECT_EQ(box->text(), "Note call Bob at 5");
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(window.isActiveWindow());
    // The screen shows the alert, not the window under it.
    const QRect inside = alert->windowHandle()->geometry();
    const QImage shown =
        alert->screen()
            ->grabWindow(0, inside.x(), inside.y(), inside.width(), inside.height())
            .toImage();
    EXPECT_EQ(shown.pixelColor(2, 2), alert->palette().color(QPalette::Window));
    alert->Command1_Click(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether an event of one type has reached what it watches.
struct SeesEvent : QObject {
    explicit SeesEvent(QEvent::Type type) : type(type) {}
    const QEvent::Type type;
    bool seen = false;
    bool eventFilter(QObject *, QEvent *e) override {
        seen = seen || e->type() == type;
        return false;
    }
};

// The stall alert is answered with its buttons alone: the window manager's
// close, Alt+F4 on the alert (as its close box, where it draws one), leaves
// it shown; its first button then closes it.
TEST_F(RealDisplayTest, TheStallAlertStaysThroughTheWindowManagersClose) {
    if (!OnRealDisplay())
        return;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    frmWSPStatus::ShowAlert("The last WSP Update was at 12/14/2026 9:45:00 AM.");
    QPointer<frmWSPStatus> alert = WindowAccess::Current<frmWSPStatus>();
    ASSERT_TRUE(alert);
    WaitShownAndFramed(alert);
    alert->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
    SeesEvent closes(QEvent::Close);
    alert->installEventFilter(&closes);
    // The window manager closes the window it has seen take the focus,
    // which it may learn of after the program does: Alt+F4 is pressed again
    // until a close comes.
    QElapsedTimer pressing;
    pressing.start();
    while (!closes.seen && pressing.elapsed() < 20000) {
        keyboard.Alt("F4");
        Typist::Until([&] { return closes.seen; }, 1000);
    }
    ASSERT_TRUE(closes.seen) << "the window manager sent no close";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), alert.data());
    alert->removeEventFilter(&closes);
    alert->Command1_Click(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alert);
}

// A waiting step's question ("keep trying?") raised while the person types
// "Dennison" in another window, between "Denn" and "ison": it shows in front
// of the window that waits and leaves the keyboard where it is, so every
// letter, the "n"s too, reaches the box typed in and the question stays
// until the person goes to it.
TEST_F(RealDisplayTest, AWaitingStepsQuestionLeavesTheKeysWhereTheyAreTyped) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    // The window that waits and the one typed in, side by side.
    const QRect area =
        QGuiApplication::primaryScreen()->availableGeometry().adjusted(10, 40, -10, -10);
    QWidget waiting;
    waiting.setGeometry(area.x(), area.y(), area.width() / 2 - 20, area.height());
    waiting.show();
    WaitShownAndFramed(&waiting);
    QWidget window;
    window.setGeometry(area.center().x() + 20, area.y(), area.width() / 2 - 20, area.height());
    QLineEdit *box = OpenTypingWindow(window);
    ASSERT_TRUE(box);
    keyboard.Type("Denn");
    Typist::Until([box] { return box->text() == "Denn"; });

    QString typedWhileAsked;
    bool stillAsked = false, keptTheKeyboard = false, inFront = false;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QMessageBox *question = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                question = b;
        if (!question)
            return;
        answer.stop();
        WaitShownAndFramed(question);
        keyboard.Type("ison");
        Typist::Until([box] { return box->text() == "Dennison"; });
        Typist::Settle();
        typedWhileAsked = box->text();
        stillAsked = question->isVisible();
        keptTheKeyboard = window.isActiveWindow();
        const QRect inside = question->windowHandle()->geometry();
        const QImage shown =
            question->screen()->grabWindow(0, inside.x(), inside.y(), 4, 4).toImage();
        inFront = shown.pixelColor(2, 2) == question->palette().color(QPalette::Window);
        QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
    });
    answer.start();
    int answered = 0;
    {
        WindowSteps::Running step(&waiting);
        const WindowSteps::Waiting wait;
        answered = QtDialogs().MsgBox(HeldFile::KeepTryingText("Clients.kv3"), Msg::YesNo, "KVT");
    }
    EXPECT_EQ(typedWhileAsked, "Dennison");
    EXPECT_TRUE(stillAsked);
    EXPECT_TRUE(keptTheKeyboard);
    EXPECT_TRUE(inFront) << "the question is hidden";
    EXPECT_EQ(answered, Msg::Yes);
}

// Accounting > Record Payments waits on Invoices.kv3 held by another
// workstation, and the person presses Alt+A on the main window meanwhile:
// the window that waits refuses it, so no menu opens to take every key and
// click of the program away from the wait and its question; the wait says
// so. Once the file is let go the list opens, and the main menu answers
// Alt+A again.
TEST_F(RealDisplayTest, AMenuOfAWaitingWindowNeverOpensDuringItsWait) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    StartProgram();
    KVTMenu *main = menu.get();
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    main->show();
    WaitShownAndFramed(main);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    MSAccessLayerShared::LinkedDBConnection()->SetBusyTimeout(200);
    std::optional<HeldElsewhere> held;
    limit.Holds(held);
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Invoices.kv3", "hold-exclusive");
    dialogs->answers.assign(100, Msg::Yes);
    bool waited = false, popupDuringWait = false;
    QString told;
    std::atomic<bool> toldSeen{false};
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!WindowSteps::WaitingWindow())
            return;
        waited = true;
        popupDuringWait = popupDuringWait || QApplication::activePopupWidget();
        if (const WinWaitWin *wait = WinWaitWin::Instance(false); wait && wait->isVisible())
            told = wait->lblStatus->text();
        toldSeen = told.contains("was not taken");
    });
    watch.start();
    std::thread typist([&] {
        keyboard.ChordThenType('a', "r");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        keyboard.ChordThenType('a', "");
        // The file is let go once the wait has said so, however slow the
        // machine, and a moment later, for a menu to show had it opened.
        for (int i = 0; i < 400 && !toldSeen; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        held->ReleaseAfter(0);
    });
    const bool opened = Typist::Until(
        [] {
            return WindowAccess::Current<Markpaid>() &&
                   WindowAccess::Current<Markpaid>()->isVisible();
        },
        60000);
    typist.join();
    watch.stop();
    held.reset();
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    EXPECT_TRUE(waited) << "Record Payments never waited";
    EXPECT_FALSE(popupDuringWait) << "a menu of the waiting main window opened during its wait";
    EXPECT_TRUE(told.contains("was not taken")) << told.toStdString();
    ASSERT_TRUE(opened) << dialogs->Messages().join(" | ").toStdString();
    WindowAccess::Current<Markpaid>()->close();
    // The window manager may still move the focus as the payments window
    // goes: the person clicks the main window again and presses Alt+A again.
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        keyboard.ChordThenType('a', "");
        answered =
            Typist::Until([] { return QApplication::activePopupWidget() != nullptr; }, 10000);
    }
    EXPECT_TRUE(answered) << "the main menu does not answer after the wait";
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// The client editor's save waits on Clients.kv3, which another workstation
// holds for a write; meanwhile the person turns to the main menu and types
// Setup > Add/Edit Client, "Varga" and Enter at the keyboard. Every key
// lands where it was typed: the menu's in the menu, the name in the
// search, and Enter accepts the search. Varga's editor, asked for while
// the editor's save waits, opens once the save is over.
TEST_F(RealDisplayTest, KeysTypedAfterAMenuCommandDuringAnotherWindowsWaitReachItsWindow) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    StartProgram();
    SqliteDb::Open(dataPath + "Clients.kv3")
        ->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (62, 'Varga Textiles'), "
                  "(40, 'Acme Legal Services of Springfield')");
    KVTMenu *main = menu.get();
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    dialogs->answers.assign(20, Msg::Yes);
    main->show();
    WaitShownAndFramed(main);
    StartEdit::EditClient(40, 2);
    frmEditClient *editor = WindowAccess::Current<frmEditClient>();
    ASSERT_TRUE(editor);
    WaitShownAndFramed(editor);
    editor->txtFirmName->setText(editor->txtFirmName->text() + " Inc");

    std::optional<HeldElsewhere> held;
    limit.Holds(held);
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold");
    std::atomic<bool> atTheMenu{false}, nameInTheSearch{false};
    bool waited = false;
    std::thread typist;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!waited && WindowSteps::StepWaits(editor)) {
            waited = true;
            // The person clicks the main menu, then types.
            main->activateWindow();
            typist = std::thread([&] {
                for (int i = 0; i < 400 && !atTheMenu; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                keyboard.ChordThenType('s', "c");
                keyboard.Type("Varga");
                for (int i = 0; i < 400 && !nameInTheSearch; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                keyboard.Named("Return");
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                held->ReleaseAfter(0);
            });
        }
        atTheMenu = atTheMenu || main->isActiveWindow();
        if (GetAny *search = WindowAccess::Instance<GetAny>(); search && search->isVisible())
            for (const QLineEdit *box : search->Text1)
                nameInTheSearch = nameInTheSearch || box->text() == "Varga";
    });
    watch.start();
    QMetaObject::invokeMethod(
        editor, [editor] { QTest::mouseClick(editor->cmdAccept, Qt::LeftButton); },
        Qt::QueuedConnection);
    const bool opened = Typist::Until(
        [] {
            frmEditClient *w = WindowAccess::Current<frmEditClient>();
            return w && w->isVisible() && w->txtFirmName->text() == "Varga Textiles";
        },
        60000);
    if (typist.joinable())
        typist.join();
    watch.stop();
    held.reset();
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    EXPECT_TRUE(waited) << "the client's save never waited";
    EXPECT_TRUE(nameInTheSearch) << "the name typed did not reach the search";
    EXPECT_TRUE(opened) << "told: " << dialogs->Messages().join(" | ").toStdString();
    EXPECT_EQ(SqliteDb::Open(dataPath + "Clients.kv3")
                  ->Scalar("SELECT FirmName FROM Client WHERE SerialNumber = 40")
                  .ToText(),
              "Acme Legal Services of Springfield Inc");
}

// A job of two stops, the second arrived at 9:15 am: the person clicks its
// Date Arrived, types 12/18/2026 and Tab, which opens the Time Arrived
// cell's editor; then clicks that cell, types 10:20 am and Tab. The cell
// keeps the time typed, never mixed into the 9:15 am it showed, and takes
// it without a word.
TEST_F(RealDisplayTest, ATimeTypedAfterAClickOnTheCellTabOpenedIsTheTimeItKeeps) {
    if (!OnRealDisplay())
        return;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    StartProgram();
    ProgramWindows::StoreOneJob();
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Execute("UPDATE JobStop SET DateTimeArrived = ? WHERE SerialNumber = 902",
                  {Value::Date(DayCount::FromParts(2026, 12, 14, 9, 15))});
    EditJob::Launch(ProgramWindows::FixtureJob, 3, 1);
    EditJob *editor = WindowAccess::Instance<EditJob>();
    ASSERT_TRUE(editor);
    WaitShownAndFramed(editor);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    Grid *stops = editor->vsfgStops;
    ASSERT_EQ(stops->Rows(), 3);
    const int date = editor->Model.SC.DateArrived, time = editor->Model.SC.TimeArrived;
    ASSERT_EQ(stops->TextMatrix(2, time), "9:15 am");
    auto onScreen = [stops](int col) {
        return stops->viewport()->mapToGlobal(
            stops->visualRect(stops->model()->index(stops->ModelRow(2), col)).center());
    };

    dialogs->prompts.clear(); // the start-up's
    keyboard.Click(onScreen(date));
    ASSERT_TRUE(Typist::Until([&] { return stops->Row() == 2 && stops->Col() == date; }));
    std::thread typist([&] {
        keyboard.Type("12/18/2026");
        keyboard.Named("Tab");
    });
    const bool opened = Typist::Until([&] { return stops->IsEditing() && stops->Col() == time; });
    typist.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(stops->TextMatrix(2, date), "12/18/2026");

    // The person types once the click is done: its release has reached the
    // program. (The window manager holds a click a moment before passing it
    // on; keys sent at the same instant would overtake it, as no hand can.)
    SeesEvent click(QEvent::MouseButtonRelease);
    qApp->installEventFilter(&click);
    keyboard.Click(onScreen(time));
    const bool clicked = Typist::Until([&] { return click.seen; });
    qApp->removeEventFilter(&click);
    ASSERT_TRUE(clicked);
    typist = std::thread([&] {
        keyboard.Type("10:20 am");
        keyboard.Named("Tab");
    });
    Typist::Until(
        [&] { return stops->TextMatrix(2, time) != "9:15 am" || !dialogs->prompts.empty(); });
    typist.join();
    EXPECT_EQ(stops->TextMatrix(2, time).toStdString(), "10:20 am");
    EXPECT_EQ(dialogs->Messages().join(" | ").toStdString(), "");
    editor->State.JobChanged = false;
    editor->cmdCancel_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace {

// Left and right halves of the screen's available area.
QRect Half(int which) {
    const QRect area =
        QGuiApplication::primaryScreen()->availableGeometry().adjusted(10, 40, -10, -10);
    return QRect(which == 0 ? area.x() : area.center().x() + 20, area.y(), area.width() / 2 - 20,
                 area.height());
}
} // namespace

// A window being opened (the client editor from its search, Enter pressed)
// waits on a held Clients.kv3; meanwhile the person types at another window
// (the job editor's Requester). The question that comes up stands in front
// of the search and takes no key: "Hanley n" lands in the Requester. Gone
// to, it takes no bare letter nor Escape; Alt+N answers it.
TEST_F(RealDisplayTest, TheQuestionOfAWindowBeingOpenedTakesNoKeyTypedElsewhereNorALetter) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    QWidget search;
    search.setGeometry(Half(0));
    search.show();
    WaitShownAndFramed(&search);
    QWidget editor;
    editor.setGeometry(Half(1));
    QLineEdit *requester = OpenTypingWindow(editor);
    ASSERT_TRUE(requester);
    QWidget opening; // the client editor, not shown before its read

    QString typedWhileAsked;
    bool inFrontOfTheSearch = false, keptTheKeyboard = false, answeredByLetters = false;
    QTimer person;
    person.setInterval(50);
    QObject::connect(&person, &QTimer::timeout, [&] {
        QMessageBox *question = Dialogs::ShownWaitingStepsQuestion();
        if (!question)
            return;
        person.stop();
        WaitShownAndFramed(question);
        inFrontOfTheSearch = question->parentWidget() == &search;
        keyboard.Type("Hanley n");
        Typist::Until([&] { return requester->text() == "Hanley n"; });
        Typist::Settle();
        typedWhileAsked = requester->text();
        keptTheKeyboard = editor.isActiveWindow();
        // The person goes to the question.
        question->activateWindow();
        QTest::qWaitForWindowActive(question);
        keyboard.Type("yn");
        keyboard.Named("Escape");
        Typist::Settle();
        answeredByLetters = !question->isVisible();
        keyboard.Alt("n");
    });
    person.start();
    int answered = 0;
    bool returned = false;
    QMetaObject::invokeMethod(
        &search,
        [&] {
            WindowSteps::Running load(&opening, WindowSteps::Running::Caller::GoesOn);
            const WindowSteps::Waiting wait(dataPath + "Clients.kv3");
            answered =
                QtDialogs().MsgBox(HeldFile::KeepTryingText("Clients.kv3"), Msg::YesNo, "KVT");
            returned = true;
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(Typist::Until([&] { return returned; }, 60000));
    EXPECT_TRUE(inFrontOfTheSearch);
    EXPECT_EQ(typedWhileAsked, "Hanley n");
    EXPECT_TRUE(keptTheKeyboard);
    EXPECT_FALSE(answeredByLetters) << "answered by a key typed ahead";
    EXPECT_EQ(answered, Msg::No);
}

// A save's question comes up while the person is at another window: it
// leaves the keyboard there. A click on the window that waits is refused
// and gives the question the keyboard: a letter answers nothing, Return
// answers it with its focused button.
TEST_F(RealDisplayTest, ASavesQuestionIsReachedByKeyboardFromTheWindowThatWaits) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    QWidget waiting;
    waiting.setGeometry(Half(0));
    auto *refused = new QPushButton(QStringLiteral("Accept"), &waiting);
    waiting.show();
    WaitShownAndFramed(&waiting);
    QWidget window;
    window.setGeometry(Half(1));
    QLineEdit *box = OpenTypingWindow(window);
    ASSERT_TRUE(box);

    bool keptTheKeyboard = false, tookTheKeyboard = false, answeredByLetter = false;
    QTimer person;
    person.setInterval(50);
    QObject::connect(&person, &QTimer::timeout, [&] {
        QMessageBox *question = Dialogs::ShownWaitingStepsQuestion();
        if (!question)
            return;
        person.stop();
        WaitShownAndFramed(question);
        keyboard.Type("ab");
        Typist::Until([&] { return box->text() == "ab"; });
        keptTheKeyboard = window.isActiveWindow();
        // The person clicks the window that waits.
        waiting.activateWindow();
        QTest::mouseClick(refused, Qt::LeftButton);
        tookTheKeyboard = Typist::Until([&] { return question->isActiveWindow(); }, 10000);
        keyboard.Type("n");
        Typist::Settle();
        answeredByLetter = !question->isVisible();
        keyboard.Named("Return");
    });
    person.start();
    int answered = 0;
    {
        WindowSteps::Running step(&waiting);
        const WindowSteps::Waiting wait(dataPath + "Clients.kv3");
        const std::shared_ptr<void> shown = HeldFile::ShowWait(dataPath + "Clients.kv3");
        answered = QtDialogs().MsgBox(HeldFile::KeepTryingText("Clients.kv3"), Msg::YesNo, "KVT");
    }
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    EXPECT_EQ(box->text(), "ab");
    EXPECT_TRUE(keptTheKeyboard);
    EXPECT_TRUE(tookTheKeyboard) << "the question was not given the keyboard";
    EXPECT_FALSE(answeredByLetter) << "answered by a letter";
    EXPECT_EQ(answered, Msg::Yes);
}

// The dispatch board loads (Shift+F4) while Jobs.kv3 is held: its question
// stands in front of the main window and keeps nothing from the person. A
// click on the main window and Alt+L open the Lookups menu; Escape there
// answers nothing.
TEST_F(RealDisplayTest, ALoadsQuestionLeavesTheMainMenuToThePerson) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    QMainWindow main;
    QMenu *lookups = main.menuBar()->addMenu(QStringLiteral("&Lookups"));
    lookups->addAction(QStringLiteral("By &Client"));
    main.setCentralWidget(new QLineEdit(&main));
    main.setGeometry(Half(0));
    main.show();
    WaitShownAndFramed(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QWidget board; // not shown before its load

    bool menuOpened = false, stillAsked = false;
    QTimer person;
    person.setInterval(50);
    QObject::connect(&person, &QTimer::timeout, [&] {
        QMessageBox *question = Dialogs::ShownWaitingStepsQuestion();
        if (!question)
            return;
        person.stop();
        WaitShownAndFramed(question);
        // The person goes to the main window and presses Alt+L; the window
        // manager may take a moment to give it the keyboard: pressed again.
        for (int attempt = 0; attempt < 5 && !menuOpened; ++attempt) {
            main.activateWindow();
            QTest::qWaitForWindowActive(&main);
            Typist::Settle();
            keyboard.ChordThenType('l', "");
            menuOpened = Typist::Until(
                [&] { return QApplication::activePopupWidget() == lookups; }, 4000);
        }
        keyboard.Named("Escape");
        Typist::Settle();
        stillAsked = question->isVisible();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
    });
    person.start();
    int answered = 0;
    bool returned = false;
    QMetaObject::invokeMethod(
        &main,
        [&] {
            WindowSteps::Running load(&board, WindowSteps::Running::Caller::GoesOn);
            const WindowSteps::Waiting wait(dataPath + "Jobs.kv3");
            answered = QtDialogs().MsgBox(HeldFile::KeepTryingText("Jobs.kv3"), Msg::YesNo, "KVT");
            returned = true;
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(Typist::Until([&] { return returned; }, 60000));
    EXPECT_TRUE(menuOpened) << "the main menu was kept from the person by the question";
    EXPECT_TRUE(stillAsked) << "Escape answered the question";
    EXPECT_EQ(answered, Msg::No);
}

// The client editor's save waits on Clients.kv3, which another workstation
// holds, and asks whether to keep trying. Meanwhile a background task's
// message comes in, and the person opens Lookups > All Jobs for Date Range
// from the main window, which stands where the editor stands: the date
// picker opens centred over it, on the question. Neither holds the wait
// nor its question: the message shows without a modal loop, the question
// stays in front of both, and once the file is let go a click on the
// question's title and Alt+Y store the save, the message and the picker
// still shown.
TEST_F(RealDisplayTest, WhatOtherWindowsShowDuringASavesWaitHoldsNeitherItsQuestionNorTheSave) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    Keyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_EQ(keyboard.Error(), "");
    StartProgram();
    SqliteDb::Open(dataPath + "Clients.kv3")
        ->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (40, 'Calder Freight')");
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    const auto previous = Dialogs::Install(std::make_shared<QtDialogs>());
    KVTMenu *main = menu.get();
    StartEdit::EditClient(40, 2);
    QPointer<frmEditClient> editor = WindowAccess::Current<frmEditClient>();
    ASSERT_TRUE(editor);
    WaitShownAndFramed(editor);
    main->show();
    WaitShownAndFramed(main);
    main->move(main->pos() + editor->frameGeometry().center() - main->frameGeometry().center());
    editor->txtContact->setText("Dana Whitfield");

    const QString told = QStringLiteral("The live backup of Jobs.kv3 was not made.");
    const auto message = [told]() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w);
                box && box->isVisible() && box->text() == told)
                return box;
        return nullptr;
    };
    const auto picker = [] { return ProgramWindows::Shown<sfrmPickDates>(); };
    std::optional<HeldElsewhere> held;
    limit.Holds(held);
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold");
    std::thread worker;
    bool saved = false, modalOverTheWait = false;
    int stage = 0, answers = 0;
    // The person, and the background task, at their pace: a timer of no
    // window ticks in every loop.
    QTimer person;
    person.setInterval(100);
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (WindowSteps::WaitingWindow() && QApplication::activeModalWidget())
            modalOverTheWait = true;
        QMessageBox *question = Dialogs::ShownWaitingStepsQuestion();
        if (question && (stage == 4 || answers == 3 || limit.Reached())) {
            // Unanswerable: what stands over it is closed, and it is
            // answered, until it goes, so that the test ends.
            stage = 4;
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            held.reset();
            QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
        } else if (stage == 0 && question) {
            worker = std::thread([told] { Dialogs::MsgBox(told, Msg::OKOnly); });
            stage = 1;
        } else if (stage == 1 && message()) {
            main->activateWindow();
            if (Typist::Until([main] { return main->isActiveWindow(); }, 3000)) {
                keyboard.ChordThenType('l', "a");
                stage = 2;
            }
        } else if (stage == 2 && picker()) {
            WaitShownAndFramed(picker());
            held.reset();
            stage = 3;
        } else if (stage == 3 && question && answers < 3) {
            // Gone to with a click on its title, and Alt+Y; again should a
            // moment pass without an answer.
            const QRect frame = question->windowHandle()->frameGeometry();
            keyboard.Click(QPoint(frame.center().x(), frame.top() + 8));
            Typist::Until([question] { return question->isActiveWindow(); }, 10000);
            keyboard.Alt("y");
            ++answers;
            Typist::Until([] { return !Dialogs::ShownWaitingStepsQuestion(); }, 10000);
        }
    });
    person.start();
    Typist::ClickFromTheLoop(editor->cmdAccept, saved);
    Typist::Until([&] { return saved; }, 180000);
    person.stop();
    if (worker.joinable())
        worker.join();
    held.reset();
    const bool stillShown = message() && picker();
    Dialogs::Install(previous);
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    EXPECT_FALSE(modalOverTheWait) << "a modal box stood over the waiting save";
    EXPECT_EQ(stage, 3) << "Alt+Y on the question did not answer it (" << answers << " tries)";
    EXPECT_TRUE(saved);
    EXPECT_TRUE(stillShown) << "the message or the picker went with the editor";
    EXPECT_EQ(SqliteDb::Open(dataPath + "Clients.kv3")
                  ->Scalar("SELECT Contact FROM Client WHERE SerialNumber = 40")
                  .ToText(),
              "Dana Whitfield");
}

namespace {

// The first row of Grid whose column Col holds Text; -1 for none.
int RowHolding(const Grid *grid, int col, const QString &text) {
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == text)
            return r;
    return -1;
}

// Edit Prices for Zone Pairs on Northgate to Downtown, 14 typed as the
// Standard base price; what its grid shows of it ("$14.00|1": the price and
// its changed mark).
frmPriceEdits *PricesTypedOnTheDisplay() {
    frmPriceEdits::Launch();
    frmPriceEdits *w = WindowAccess::Instance<frmPriceEdits>();
    w->vsfgFromZone->SetRow(RowHolding(w->vsfgFromZone, 0, "42"));
    w->vsfgToZone->SetRow(RowHolding(w->vsfgToZone, 0, "41"));
    EXPECT_TRUE(Typist::IntoCell(w->vsfgPrice, RowHolding(w->vsfgPrice, 0, "1"), 2, "14"));
    return w;
}
QString PriceShown(const frmPriceEdits *w) {
    const int row = RowHolding(w->vsfgPrice, 0, "1");
    return w->vsfgPrice->TextMatrix(row, 2) + "|" + w->vsfgPrice->TextMatrix(row, 4);
}

// The shown message box, not a waiting step's question, titled Title.
QMessageBox *ShownBoxTitled(const QString &title) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w);
            box && box->isVisible() && box != Dialogs::ShownWaitingStepsQuestion() &&
            box->windowTitle() == title)
            return box;
    return nullptr;
}

// The person's steps to the job editor's question asked after its save's
// wait: " Okafor" typed after its Requester, Accept pressed while another
// workstation holds Jobs.kv3 (Held), which it lets go once the save waits;
// the save then asks "This is a COD job ..." (Question).
std::vector<Person::Step> ToTheCodQuestion(ProgramOnTheDisplay &display, EditJob *editor,
                                           std::optional<HeldElsewhere> &held,
                                           const QString &dataPath,
                                           QPointer<QMessageBox> &question) {
    return {
        {"the job editor", [=] { return editor->isActiveWindow(); },
         [=, &display] { display.keyboard.Click(OnScreen(editor->txtRequester)); }},
        {"the Requester", [=] { return editor->txtRequester->hasFocus(); },
         [&display] {
             display.keyboard.Named("End");
             display.keyboard.Type(" Okafor");
         }},
        {"the job changed", [=] { return editor->cmdAccept->isEnabled(); },
         [=, &display, &held] {
             held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold");
             display.keyboard.Click(OnScreen(editor->cmdAccept));
         }},
        {"the save waits", [=] { return WindowSteps::StepWaits(editor); },
         [&held] { held->ReleaseAfter(0); }},
        {"the job's question",
         [&question] {
             question = Dialogs::ShownWaitingStepsQuestion();
             if (question && question->text().contains("keep trying")) {
                 // Only on a machine too busy for the steps above.
                 QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
                 return false;
             }
             return question && question->text().contains("COD") && Framed(question);
         },
         nullptr},
    };
}

// Client 64 in its editor, which stands against the left (AtLeft) or right
// edge of the screen, a new contact typed; null when it did not open there.
QPointer<frmEditClient> ClientContactTyped(bool AtLeft) {
    SqliteDb::Open(KVTGlobals::DataPath + "Clients.kv3")
        ->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (64, 'Calder Freight')");
    StartEdit::EditClient(64, 2);
    QPointer<frmEditClient> client = WindowAccess::Current<frmEditClient>();
    if (!client || !RealDisplayPlace::AtEdge(client, AtLeft))
        return nullptr;
    client->txtContact->setText("Dana Whitfield");
    return client;
}

// The contact stored for client 64.
QString StoredContact() {
    return SqliteDb::Open(KVTGlobals::DataPath + "Clients.kv3")
        ->Scalar("SELECT Contact FROM Client WHERE SerialNumber = 64")
        .ToText();
}

std::vector<Person::Step> Then(std::vector<Person::Step> steps,
                               std::initializer_list<Person::Step> more) {
    steps.insert(steps.end(), more);
    return steps;
}
} // namespace

// The job editor's save asks "This is a COD job ..." after its wait; the
// person then goes to Edit Prices for Zone Pairs, which stands over the job
// editor with a price typed, and presses Cancel Changes: its box "Are
// you sure you wish to cancel the edits ...?" opens above the question,
// where the person sees what takes the keys. Alt+N answers it and keeps the
// price; the question is answered after it.
TEST_F(RealDisplayTest, AModalBoxOpenedWhileAWaitingStepsQuestionIsUpStandsAboveIt) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    ProgramOnTheDisplay display(*this);
    ASSERT_EQ(display.keyboard.Error(), "");
    const std::shared_ptr<SqliteDb> jobs = StoreACodJobToFinish();
    frmPriceEdits *prices = PricesTypedOnTheDisplay();
    EditJob::Launch(ProgramWindows::FixtureJob, 3, 1);
    QPointer<EditJob> editor = WindowAccess::Instance<EditJob>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(RealDisplayPlace::AtEdge(editor, true));
    WaitShownAndFramed(prices);
    prices->move(prices->pos() + editor->frameGeometry().center() -
                 prices->frameGeometry().center());
    WaitShownAndFramed(prices);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));

    std::optional<HeldElsewhere> held;
    limit.Holds(held);
    QPointer<QMessageBox> question, box;
    bool boxInFront = false;
    QString kept;
    Person person(Then(
        ToTheCodQuestion(display, editor, held, dataPath, question),
        {
            {"the question up", [] { return true; }, [&] { prices->activateWindow(); }},
            {"the prices",
             [&] {
                 return prices->isActiveWindow() &&
                        !RealDisplayPlace::ShownPoint(prices->Command1[1]).isNull();
             },
             [&] { display.keyboard.Click(RealDisplayPlace::ShownPoint(prices->Command1[1])); }},
            {"the box",
             [&] {
                 box = ShownBoxTitled("Cancel Edits to Zone Pair");
                 return box && Framed(box) && box->isActiveWindow();
             },
             [&] {
                 WaitShownAndFramed(box);
                 const QRect both = FrameOf(box) & FrameOf(question);
                 boxInFront = !both.isEmpty() && QApplication::topLevelAt(both.center()) == box;
                 display.keyboard.Alt("n");
             }},
            {"the box answered", [&] { return !ShownBoxTitled("Cancel Edits to Zone Pair"); },
             [&] {
                 kept = PriceShown(prices);
                 QTest::mouseClick(question->button(QMessageBox::Ok), Qt::LeftButton);
             }},
        }));
    const bool saved = Typist::Until([&] { return person.Done() && !editor; }, 120000);
    held.reset();
    EXPECT_EQ(person.GaveUpAt(), "");
    EXPECT_TRUE(boxInFront) << "the box opened under the question";
    EXPECT_EQ(kept, "$14.00|1");
    EXPECT_TRUE(saved);
    EXPECT_EQ(jobs->Scalar("SELECT Requestor FROM Job").ToText(), "Pat Okafor");
}

// With the job editor's question asked after its save's wait still up, the
// client editor's save waits on Clients.kv3 and asks whether to keep trying:
// two questions up. A click on the job editor, refused, gives the keyboard
// to the job editor's question alone: Alt+N, which that question has no
// answer for, leaves the client's question and its save; Return answers
// the job's question. Once the file is let go the client is saved too.
TEST_F(RealDisplayTest, ARefusedClickGivesTheKeyboardToItsOwnWindowsQuestionAlone) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    ProgramOnTheDisplay display(*this);
    ASSERT_EQ(display.keyboard.Error(), "");
    const std::shared_ptr<SqliteDb> jobs = StoreACodJobToFinish();
    const QPointer<frmEditClient> client = ClientContactTyped(false);
    ASSERT_TRUE(client);
    EditJob::Launch(ProgramWindows::FixtureJob, 3, 1);
    QPointer<EditJob> editor = WindowAccess::Instance<EditJob>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(RealDisplayPlace::AtEdge(editor, true));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));

    std::optional<HeldElsewhere> held, clients;
    limit.Holds(held);
    limit.Holds(clients);
    QPointer<QMessageBox> question, clientsQuestion;
    bool clientSaved = false, bothStillAsked = false;
    Person person(Then(
        ToTheCodQuestion(display, editor, held, dataPath, question),
        {
            {"the client's Accept", [] { return true; },
             [&] {
                 clients.emplace(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold");
                 Typist::ClickFromTheLoop(client->cmdAccept, clientSaved);
             }},
            {"the client's question",
             [&] {
                 for (QWidget *w : QApplication::topLevelWidgets())
                     if (auto *b = qobject_cast<QMessageBox *>(w);
                         b && b != question.data() && b->isVisible() &&
                         b->text().contains("keep trying"))
                         clientsQuestion = b;
                 return clientsQuestion && Framed(clientsQuestion) &&
                        !RealDisplayPlace::ShownPoint(editor->txtRequester).isNull();
             },
             [&] { display.keyboard.Click(RealDisplayPlace::ShownPoint(editor->txtRequester)); }},
            {"a question given the keyboard",
             [&] { return question->isActiveWindow() || clientsQuestion->isActiveWindow(); },
             [&] {
                 display.keyboard.Alt("n");
                 Typist::Settle();
                 bothStillAsked = question && question->isVisible() && clientsQuestion &&
                                  clientsQuestion->isVisible();
                 display.keyboard.Named("Return");
             }},
            {"the job's question answered", [&] { return !question || !question->isVisible(); },
             [&] {
                 clients->ReleaseAfter(0);
                 if (clientsQuestion && clientsQuestion->isVisible())
                     QTest::mouseClick(clientsQuestion->button(QMessageBox::Yes), Qt::LeftButton);
             }},
        }));
    const bool saved =
        Typist::Until([&] { return person.Done() && !editor && clientSaved; }, 120000);
    held.reset();
    clients.reset();
    EXPECT_EQ(person.GaveUpAt(), "");
    EXPECT_TRUE(bothStillAsked) << "Alt+N answered a question the click was not at";
    EXPECT_TRUE(saved);
    EXPECT_EQ(jobs->Scalar("SELECT Requestor FROM Job").ToText(), "Pat Okafor");
    EXPECT_EQ(StoredContact(), "Dana Whitfield");
}

// The client editor's save waits on Clients.kv3 and asks whether to keep
// trying while the person is at the client search. The person clicks the
// client editor, refused, and presses Return at once, before the window
// manager has given the question the keyboard: that first key answers it
// (Yes, its focused button), and the client is saved once the file is let
// go.
TEST_F(RealDisplayTest, TheFirstKeyAfterARefusedClickAnswersTheQuestion) {
    if (!OnRealDisplay())
        return;
    RealDisplayLimit limit;
    ProgramOnTheDisplay display(*this);
    ASSERT_EQ(display.keyboard.Error(), "");
    StartEdit::StartFind(105, 2, 0);
    GetAny *search = WindowAccess::Instance<GetAny>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(RealDisplayPlace::AtEdge(search, true));
    QLineEdit *box = search->Text1[search->ActiveSearchBox()];
    const QPointer<frmEditClient> client = ClientContactTyped(false);
    ASSERT_TRUE(client);

    std::optional<HeldElsewhere> held;
    limit.Holds(held);
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold");
    QPointer<QMessageBox> question;
    bool saved = false, answeredByTheFirstKey = false;
    int refusals = 0;
    // Return, as soon as the program has refused the click: the question
    // has not the keyboard yet.
    QTimer atOnce;
    atOnce.setInterval(0);
    QObject::connect(&atOnce, &QTimer::timeout, [&] {
        if (WindowSteps::Refusals() == refusals)
            return;
        atOnce.stop();
        refusals = WindowSteps::Refusals();
        display.keyboard.Named("Return");
    });
    Person person({
        {"the question",
         [&] {
             question = Dialogs::ShownWaitingStepsQuestion();
             return question && Framed(question) && !RealDisplayPlace::ShownPoint(box).isNull();
         },
         [&] { display.keyboard.Click(RealDisplayPlace::ShownPoint(box)); }},
        {"the search",
         [&] { return search->isActiveWindow() && !RealDisplayPlace::ShownPoint(client).isNull(); },
         [&] {
             refusals = WindowSteps::Refusals();
             atOnce.start();
             display.keyboard.Click(RealDisplayPlace::ShownPoint(client));
         }},
        {"Return pressed", [&] { return !atOnce.isActive(); }, nullptr},
        {"the key taken",
         [&] { return !question || !question->isVisible() || WindowSteps::Refusals() > refusals; },
         [&] {
             answeredByTheFirstKey = !question || !question->isVisible();
             held->ReleaseAfter(0);
         }},
    });
    Typist::ClickFromTheLoop(client->cmdAccept, saved);
    Typist::Until([&] { return person.Done() && saved; }, 120000);
    held.reset();
    EXPECT_EQ(person.GaveUpAt(), "");
    EXPECT_TRUE(answeredByTheFirstKey) << "the first key after the click was lost";
    EXPECT_EQ(StoredContact(), "Dana Whitfield");
}
