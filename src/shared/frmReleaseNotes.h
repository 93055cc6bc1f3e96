#pragma once
// The release notes: the file "release.doc" of the working folder (or else
// of the program folder, where the build puts Quorvane's own), shown
// read from its start up to the first line that takes it past 30000
// characters.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class frmReleaseNotes : public QWidget {
    Q_OBJECT
  public:
    explicit frmReleaseNotes(QWidget *parent = nullptr);
    // The text shown for the file at Path (the apology when it cannot be read).
    static QString LoadNotes(const QString &path);

    QPlainTextEdit *Text1;
    QPushButton *Command1;

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

  private:
    bool m_resizing = false;
};
