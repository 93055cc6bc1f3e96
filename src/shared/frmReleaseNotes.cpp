/*
 * Finds a notes file, decodes it from Windows-1252 and shows it in a text box above a Close
 * button. The constructor does all of this once, so a file changed later is not seen until another
 * window is opened. Failures to open or read are not raised: LoadNotes returns the apology as the
 * text to show.
 */
#include "shared/frmReleaseNotes.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "shared/Windows1252.h"
#include "shared/sFormUtils.h"
#include <QDir>
#include <QFile>
#include <QKeyEvent>

namespace {
const QString Apology =
    QStringLiteral("Sorry, an error was encountered while trying to load the RELEASE.DOC file.");

// "release.doc" in a folder, whatever its case on disk; "" when none.
QString NotesIn(const QDir &folder) {
    // The names are compared one by one because a file system may be case-sensitive, where asking
    // for "release.doc" would miss "RELEASE.DOC".
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.compare(QLatin1String("release.doc"), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return QString();
}

// The working folder's notes, else those the build puts in the program
// folder (the program may be started from another folder).
QString NotesFile() {
    const QString here = NotesIn(QDir::current());
    if (!here.isEmpty())
        return here;
    const QString program = NotesIn(QDir(Seams::ProgramFolder()));
    // With no notes in either folder, this still returns a path in the working folder. LoadNotes
    // normally fails to open it and so shows the apology.
    return program.isEmpty() ? QDir::current().filePath(QStringLiteral("release.doc")) : program;
}
} // namespace

frmReleaseNotes::frmReleaseNotes(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmReleaseNotes"));
    setWindowTitle(QStringLiteral("KVT Release Notes"));
    // No minimise or maximise button (the hints count only with CustomizeWindowHint).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The window deletes itself when closed, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    sFormUtils::PaintBackground(this, ColorFromBGR(0xC0C0C0));
    Twips::SetWidth(this, 6165);
    Twips::SetHeight(this, 6795);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Twips::SetLeft(Text1, 120);
    Twips::SetTop(Text1, 240);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    sFormUtils::CascadeForm(this);
    Text1->setPlainText(LoadNotes(NotesFile()));
}

QString frmReleaseNotes::LoadNotes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Apology;
    QString text;
    while (!file.atEnd()) {
        // readLine keeps the line's ending. LF is removed first and then a CR before it, so files
        // with either LF or CR LF endings come out with CR LF.
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        text += Windows1252::Decode(line) + QStringLiteral("\r\n");
        // Tested after a whole line is added, so no line is cut: 29990 characters plus a line of
        // 50 and its CR LF give 30042, and reading stops there.
        if (text.size() > 30000)
            break;
    }
    // A read error also ends the loop; the part already read is dropped in favour of the apology.
    if (file.error() != QFileDevice::NoError)
        return Apology;
    return text;
}

void frmReleaseNotes::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmReleaseNotes::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (isMinimized() || m_resizing)
        return;
    // Enforcing the minimum size can cause another resizeEvent, which the flag turns away.
    m_resizing = true;
    if (Twips::Height(this) < 3000)
        Twips::SetHeight(this, 3000);
    if (Twips::Width(this) < 6000)
        Twips::SetWidth(this, 6000);
    // At a height of 6795 the box is 5545 tall and ends at 5785, which leaves 110 twips above the
    // button at 5895.
    Twips::SetHeight(Text1, Twips::Height(this) - 1250);
    Twips::SetWidth(Text1, Twips::Width(this) - 350);
    Twips::SetTop(Command1, Twips::Height(this) - 900);
    m_resizing = false;
}
