#pragma once
// The page for a job's courier: one line built from the job's priority,
// number, special instructions, stops, reference and requester, handed to
// the pager-file writer with the courier as recipient.
#include <QString>
#include <QStringList>

namespace PagerMessage {

struct PagerJob {
    QStringList StopAddresses; // the address block of each active stop, in order
    QString SpecialInstructions;
    QString JobNumber; // the job-number label's text ("" for a job never saved)
    QString Driver;    // the text shown in the driver box
    QString Requester;
    QString Reference;
    QString Priority; // the text shown in the priority box
};

struct Page {
    QString FileName;  // the job part
    QString Recipient; // the driver, cut to 25 characters
    QString Message;
};

// ShortForm: the PAGESHORT setting (no priority, reference or requester).
Page Compose(const PagerJob &job, bool ShortForm);

// Composes the page (the short form when PAGESHORT asks for it) and hands
// it to the pager-file writer; false when it could not be written (the
// writer has said why).
bool Send(const PagerJob &job);

// Whether the PAGESHORT setting (Index 0) asks for the short form.
bool ShortFormWanted();

// The job part: the job number as a plain number, its last 8 characters.
QString JobPart(const QString &jobNumberLabel);

// Text bound for a pager file: every character that could end or split a
// line of the file (CR, LF, the other control characters, NEL and the
// Unicode line and paragraph separators) becomes a blank, so that typed
// text can neither add a line nor cut one short.
QString AsPagerText(QString text);

} // namespace PagerMessage
