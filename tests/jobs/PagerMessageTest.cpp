// The pager message of a job and its way into the pager queue.
#include "data/sfrmCalcC2.h"
#include "jobs/JobSaveFixture.h"
#include "jobs/PagerMessage.h"
#include "shared/SharedSubs.h"
#include <QFile>

using namespace PagerMessage;

namespace {
// The three addresses differ in their number of lines. Compose turns each CR and each LF into a
// blank of its own, so the expected texts have two blanks where a line ended.
const QString A = "Acme Corp\r\n5 Main St\r\nSpringfield, IL 62701";
const QString B = "Bravo Ltd\r\n9 Elm Rd";
const QString C = "Charlie";

// The ten-digit job number appears in the messages without its first two digits, as 26000123, and
// the lower-case requester comes out as Mary O'Neil.
PagerJob Job(const QStringList &stops) {
    PagerJob j;
    j.StopAddresses = stops;
    j.JobNumber = "2026000123";
    j.Driver = "Sam Driver";
    j.Requester = "mary o'neil";
    j.Reference = "PO 77";
    j.Priority = "Rush";
    return j;
}
} // namespace

TEST(PagerMessageTest, ComposesTheOneLineMessage) {
    struct Case {
        const char *name;
        PagerJob job;
        bool shortForm;
        QString message;
    };
    PagerJob si = Job({A, B});
    si.SpecialInstructions = "  Ring\r\nbell  ";
    // The mark counts as no reference even with blanks around it, and an empty requester gets no
    // REQ: part, so this message ends right after the stop.
    PagerJob required = Job({C});
    required.Reference = " REQUIRED ";
    required.Requester.clear();
    PagerJob unsaved = Job({C, B});
    unsaved.JobNumber.clear();
    // The literal is split after \x0b because a hex escape would otherwise take the digit 2 as
    // part of its number. Each separator becomes one blank: "Dock 2 x".
    PagerJob typed = Job({"Dock\x0b" "2\x1c" "x", QString("Gate\u20283")});
    typed.Reference = "A\nB";
    // RT appears when the first and last stops are the same. Three stops A, B, A then shrink to
    // FR: and TO:, while four stops are numbered S1: to S4: with the repeated one included. The
    // short form leaves out the priority, REF: and REQ:.
    const Case cases[] = {
        {"one way", Job({A, B}), false,
         "Rush 26000123 FR:Acme Corp  5 Main St  Springfield, IL 62701 TO:Bravo Ltd  9 Elm Rd "
         "REF:PO 77 REQ:Mary O'Neil"},
        {"round trip of three names two", Job({A, B, A}), false,
         "Rush 26000123 RT FR:" + QString(A).replace("\r\n", "  ") + " TO:Bravo Ltd  9 Elm Rd "
         "REF:PO 77 REQ:Mary O'Neil"},
        {"round trip of four names all", Job({C, B, "D", C}), false,
         "Rush 26000123 RT S1:Charlie S2:Bravo Ltd  9 Elm Rd S3:D S4:Charlie REF:PO 77 "
         "REQ:Mary O'Neil"},
        {"two identical stops", Job({C, C}), false,
         "Rush 26000123 RT FR:Charlie TO:Charlie REF:PO 77 REQ:Mary O'Neil"},
        {"many stops", Job({C, "D", "E"}), false,
         "Rush 26000123 S1:Charlie S2:D S3:E REF:PO 77 REQ:Mary O'Neil"},
        {"one stop, reference REQUIRED", required, false, "Rush 26000123 FR:Charlie "},
        {"special instructions", si, false,
         "Rush 26000123 SI:Ring  bell FR:Acme Corp  5 Main St  Springfield, IL 62701 "
         "TO:Bravo Ltd  9 Elm Rd REF:PO 77 REQ:Mary O'Neil"},
        {"short form", si, true,
         "26000123 SI:Ring  bell FR:Acme Corp  5 Main St  Springfield, IL 62701 TO:Bravo Ltd  9 Elm Rd "},
        {"never saved", unsaved, true, "0 FR:Charlie TO:Bravo Ltd  9 Elm Rd "},
        {"separators typed into texts", typed, false,
         "Rush 26000123 FR:Dock 2 x TO:Gate 3 REF:A B REQ:Mary O'Neil"},
    };
    for (const Case &c : cases) {
        const Page p = Compose(c.job, c.shortForm);
        EXPECT_EQ(p.Message, c.message) << c.name;
        // The queue file is made of lines, so a break left in the message would cut its text line
        // in two.
        EXPECT_FALSE(p.Message.contains('\r') || p.Message.contains('\n')) << c.name;
    }
    // The recipient is cut to 25 characters, which ends this name inside "Smith".
    PagerJob longName = Job({C});
    longName.Driver = "Bartholomew Alexander Smith-Jones\r\nX";
    const Page p = Compose(longName, false);
    EXPECT_EQ(p.Recipient, "Bartholomew Alexander Smi");
    EXPECT_EQ(p.FileName, "26000123");
    // Numbers this short stay whole; only the long form loses its leading digits.
    EXPECT_EQ(JobPart("0"), "0");
    EXPECT_EQ(JobPart("42"), "42");
}

TEST_F(JobSaveTest, APageGoesIntoTheQueueInTheFormTheFlagsAsk) {
    QDir().mkpath(programDir.filePath("E/TVN/TVNPage/Queue"));
    // Drive letter E is mapped to a folder of the test, so the pages land there and can be read
    // back.
    SharedSubs::SetProgramSetting("DriveE", programDir.filePath("E"));
    const QString queue = programDir.filePath("E/TVN/TVNPage/Queue/");
    auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("<missing>");
    };
    PagerJob job = Job({"Acme\r\n5 Main", "Bravo"});
    // The line break in the name must become a blank, or "Evil: line" would stand in the file as a
    // line of its own.
    job.Driver = "Sam\nEvil: line";

    Seams::SetEnv("TVNFLAGS", "ABCDEFGeXYZh");
    ASSERT_TRUE(Send(job));
    EXPECT_EQ(read(queue + "26000123.m"),
              "MSG:\r\nPager=Sam Evil: line\r\nText=Rush 26000123 FR:Acme  5 Main TO:Bravo "
              "REF:PO 77 REQ:Mary O'Neil\r\n");

    // With PAGESHORT set, the same job is sent in the short form. The shorter flags also change
    // the file's extension and its field names, so the first page is not overwritten.
    sfrmCalcC2::SetDefault("1", "PAGESHORT", 0);
    Seams::SetEnv("TVNFLAGS", "ABCDEFGe");
    ASSERT_TRUE(Send(job));
    EXPECT_EQ(read(queue + "26000123.pag"),
              "MSG:\r\nUSER: Sam Evil: line\r\nMESSAGE: 26000123 FR:Acme  5 Main TO:Bravo \r\n");

    Seams::SetEnv("TVNFLAGS", "ABCDEFGq"); // no such drive: the writer reports it
    EXPECT_FALSE(Send(job));
    EXPECT_EQ(dialogs->Last().text, "Path not found has occurred in Write Pager File.  Page was not sent!");
    Seams::ClearEnvOverrides();
}
