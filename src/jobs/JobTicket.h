#pragma once
// The job ticket: the one page a courier takes along (who called and when,
// the reference and courier, special instructions, the client, the stops
// with room for signatures, lines for notes and charges). It is drawn
// through the project's document class and goes straight to the printer of
// printer slot 0; where that slot names no installed printer, the user may
// save it as a PDF file instead.
#include "platform/PrintDocument.h"
#include <QString>
#include <cstdint>
#include <vector>

namespace JobTicket {

struct TicketStop {
    int32_t DestinationID = 0;
    QString FullAddress; // the stop's address block
};

// What the ticket prints, as the job editor shows it after the save.
struct TicketJob {
    QString JobNumber;
    QString Priority;
    QString CallInDate, CallInTime;
    QString DispatchDate, DispatchTime;
    QString Reference;
    QString Courier;
    QString Requestor;
    QString SpecialInstructions;
    QString Client;
    std::vector<TicketStop> Stops; // the active stops, in stop order
    bool SignatureRequired = false;
};

// Exactly three stops whose first and third have the same destination.
bool IsRoundTrip(const TicketJob &job);

// Lays the ticket out into doc (page set-up, header, footer and content),
// at the moment Now (a day count, for the footer). FontSize in points.
void Draw(PrintDocument &doc, const TicketJob &job, double Now, int FontSize = 10);

enum class PrintOutcome { Printed, SavedAsPdf, NotPrinted };

// Prints the ticket on the printer of slot 0, with its copies and font
// size. Where that printer is not installed (or fails), says so and offers
// a PDF file; never reports a ticket that went nowhere as printed.
PrintOutcome Print(const TicketJob &job);

} // namespace JobTicket
