#pragma once
// The job editor's window offscreen, over the jobs fixture: scripted
// message boxes, window positions in a folder of the test's own, and the
// clock at 12/14/2026 10:15 am; the editor is unloaded after each test.
#include "WindowAccess.h"
#include "jobs/EditJob.h"
#include "jobs/JobsFixture.h"
#include "platform/Seams.h"
#include "shared/sFormUtils.h"
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

struct EditJobWindowFixture : JobsTest {
    ScopedScriptedDialogs dialogs;
    QTemporaryDir positions;

    void SetUp() override {
        JobsTest::SetUp();
        sFormUtils::SetPositionStoreFile(positions.filePath("positions.ini"));
        // 12/14/2026 10:15 am
        Seams::SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 15), Qt::UTC); });
    }
    void TearDown() override {
        CloseEditor();
        Seams::ResetAll();
        sFormUtils::SetPositionStoreFile("");
        JobsTest::TearDown();
    }
    static void CloseEditor() {
        if (EditJob *w = WindowAccess::Instance<EditJob>())
            w->Form_Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static EditJob *Open(int32_t serial, int32_t fromWhere, int32_t mode) {
        EditJob::Launch(serial, fromWhere, mode);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return WindowAccess::Instance<EditJob>();
    }
    // The stored job open for editing, one of item 9 (Wait, $3.00) added
    // and the pricing shown; null when it did not open.
    EditJob *OpenWithWaitItem() {
        StoreJob();
        EditJob *w = Open(Job, 3, 1);
        if (w) {
            w->AddSalesItem(9, Currency::FromLong(1));
            w->cmdShowPricing->click();
        }
        return w;
    }
};
