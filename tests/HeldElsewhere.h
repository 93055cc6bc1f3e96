#pragma once
// Another workstation holding a data file's write lock: a worker process
// started in its "hold" mode (TestWorkstation::HoldFile), waited for until
// it holds the file, and let go by Release or at the end of the scope.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

class HeldElsewhere {
  public:
    // Worker: the test workstation's program; File: a name in the data
    // folder (ChgNums.kv3, Jobs.kv3, ...); Mode: the worker's mode that
    // holds it.
    HeldElsewhere(const QString &Worker, const QString &DataPath, const QString &File,
                  const QString &Mode = QStringLiteral("hold"))
        : m_held(DataPath + "held-" + File), m_release(DataPath + "release-" + File) {
        // The markers of an earlier hold of the same file would end this one
        // before it began.
        QFile::remove(m_held);
        QFile::remove(m_release);
        m_process.start(Worker, {DataPath, Mode, File, m_held, m_release});
        EXPECT_TRUE(m_process.waitForStarted());
        for (int i = 0;
             i < 6000 && !QFileInfo::exists(m_held) && m_process.state() != QProcess::NotRunning;
             ++i)
            QThread::msleep(10);
        EXPECT_TRUE(QFileInfo::exists(m_held)) << m_process.readAllStandardError().toStdString();
        m_since.start();
    }
    ~HeldElsewhere() { Release(); }
    HeldElsewhere(const HeldElsewhere &) = delete;
    HeldElsewhere &operator=(const HeldElsewhere &) = delete;

    // Lets the file go by itself once it has been held for HeldMs, while the
    // test goes on (its own thread may be waiting on the file meanwhile).
    void ReleaseAfter(qint64 HeldMs) {
        m_releaser = std::thread([this, HeldMs] {
            if (const qint64 left = HeldMs - m_since.elapsed(); left > 0)
                QThread::msleep(quint64(left));
            QFile(m_release).open(QIODevice::WriteOnly);
        });
    }
    // Lets the file go now and goes on at once, the worker left to end by
    // itself: from code that runs inside the program's own wait for it.
    void LetGo() { QFile(m_release).open(QIODevice::WriteOnly); }
    // Lets the file go (once its ReleaseAfter time has passed) and waits for
    // the worker to end.
    void Release() {
        if (m_releaser.joinable())
            m_releaser.join();
        if (m_process.state() == QProcess::NotRunning)
            return;
        QFile(m_release).open(QIODevice::WriteOnly);
        EXPECT_TRUE(m_process.waitForFinished(60000));
        EXPECT_EQ(m_process.exitCode(), 0) << m_process.readAllStandardError().toStdString();
    }

  private:
    // Running since the file was first held.
    QElapsedTimer m_since;
    QString m_held, m_release;
    QProcess m_process;
    std::thread m_releaser;
};
