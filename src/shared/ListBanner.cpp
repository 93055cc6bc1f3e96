#include "shared/ListBanner.h"
#include "data/HeldFile.h"
#include "platform/DataError.h"
#include "platform/Twips.h"
#include "shared/sFormUtils.h"
#include <QFont>
#include <QLabel>
#include <algorithm>

namespace ListBanner {

void SetLook(QLabel *Label) {
    Label->setAlignment(Qt::AlignCenter);
    // A note wider than its window (the file named at its end) wraps onto
    // the lines it needs: cut, it would hide the file at either end.
    Label->setWordWrap(true);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    Label->setFont(f);
    sFormUtils::PaintBackground(Label, ColorFromBGR(0x80FFFF));
    Label->hide();
}

int Height(const QLabel *Label, int Width) {
    return std::max(Twips::ToPixels(240), Label->heightForWidth(Width));
}

QLabel *Make(QWidget *Window, const QString &ObjectName) {
    auto *label = new QLabel(Window);
    label->setObjectName(ObjectName);
    SetLook(label);
    return label;
}

QString NotReadText(const QString &NotRead, const DataError &e) {
    if (!HeldFile::IsHeld(e))
        return NotRead + QStringLiteral(".");
    // A lock error that no one named carries no file name in its source.
    return NotRead + QStringLiteral(": another workstation is holding ") +
           HeldFile::Describe(HeldFile::NamesFile(e) ? e.Source : QString()) + QStringLiteral(".");
}

void ShowNotRead(QLabel *Banner, const QString &NotRead, const DataError &e) {
    Banner->setText(NotReadText(NotRead, e));
    Banner->show();
}

} // namespace ListBanner
