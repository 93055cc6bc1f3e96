#pragma once
// A modal message box that sizes itself to a long text (the About text, the
// data-version notices): FormUtilsShared::ShowMessageBox shows it.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class MyMessageBox : public QDialog {
    Q_OBJECT
  public:
    explicit MyMessageBox(QWidget *owner = nullptr);
    // Caption, text, size (1.3 x the text's width; 1.2 x its height + 1000
    // twips), the label and button centred, the button 900 twips above the
    // bottom edge.
    void Prepare(const QString &text);

    QLabel *Label1;
    QPushButton *Command1;
};
