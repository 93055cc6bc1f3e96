/*
 * Routes an address either to a single reusable page window or to the desktop's browser.
 * ShowWebPage calls Open, which sorts the address with AddressOf and IsWebAddress, then either
 * uses the opener or takes the window from Instance and has Navigate load the page. The shared
 * state is s_instance: Instance fills it, Unload and the destructor clear it.
 */
#include "shared/sfrmWebPage.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/sFormUtils.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {
std::function<bool(const QUrl &)> g_opener;

bool IsWebAddress(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// An existing file or an absolute path is a local page; anything else is read
// as a browser would read it, so "www.example.com/help" is a web address.
QUrl AddressOf(const QString &url) {
    const QString text = url.trimmed();
    // A "file:" address passes neither test; fromUserInput below turns it into a local address.
    if (QDir::isAbsolutePath(text) || QFileInfo::exists(text))
        return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    return QUrl::fromUserInput(text);
}
} // namespace

sfrmWebPage *sfrmWebPage::s_instance = nullptr;

sfrmWebPage *sfrmWebPage::Instance() {
    if (!s_instance) {
        s_instance = new sfrmWebPage();
        sFormUtils::CascadeForm(s_instance);
        // The width is 95% of the space to the right of the window's left edge, so CascadeForm
        // must have placed the window first.
        Twips::SetWidth(s_instance,
                        static_cast<int>(0.95 * (Twips::ScreenWidth() - Twips::Left(s_instance))));
        Twips::SetHeight(s_instance, static_cast<int>(0.85 * Twips::ScreenHeight()));
    }
    return s_instance;
}

void sfrmWebPage::Unload() {
    sfrmWebPage *w = s_instance;
    // Cleared before the deferred deletion, so IsLoaded is false at once and the next local page
    // gets a new window.
    s_instance = nullptr;
    if (!w)
        return;
    w->hide();
    w->deleteLater();
}

void sfrmWebPage::SetUrlOpener(std::function<bool(const QUrl &)> opener) {
    g_opener = std::move(opener);
}

sfrmWebPage::sfrmWebPage() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("sfrmWebPage"));
    setWindowTitle(QStringLiteral("WebPage"));
    setAttribute(Qt::WA_DeleteOnClose);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenExternalLinks(true);
}

sfrmWebPage::~sfrmWebPage() {
    // After Unload the pointer may already name a newer window, which must stay registered.
    if (s_instance == this)
        s_instance = nullptr;
}

void sfrmWebPage::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (isMinimized())
        return;
    Twips::SetGeometry(WebBrowser1, 100, 100, Twips::InnerWidth(this) - 200,
                       Twips::InnerHeight(this) - 600);
}

bool sfrmWebPage::Navigate(const QString &url, QString &error) {
    const QUrl target = AddressOf(url);
    // Folders, missing files and other schemes such as ftp end here, and the page shown before
    // stays in place.
    if (!target.isLocalFile() || !QFileInfo(target.toLocalFile()).isFile()) {
        error = QStringLiteral("File not found");
        return false;
    }
    WebBrowser1->setSource(target);
    return true;
}

// Local pages show in the window; a web address goes to the desktop's
// browser, which shows it in a window of its own.
void sfrmWebPage::Open(const QString &url) {
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, [url] { Open(url); }))
        return;
    const QUrl target = AddressOf(url);
    QString error;
    bool ok;
    if (IsWebAddress(target)) {
        ok = g_opener ? g_opener(target) : QDesktopServices::openUrl(target);
        if (!ok)
            error = QStringLiteral("No web browser could be started.");
    } else {
        sfrmWebPage *w = Instance();
        w->show();
        ok = w->Navigate(url, error);
    }
    if (ok)
        return;
    Dialogs::MsgBox(QStringLiteral("Could not connect at this time.  ") + error, Msg::OKOnly);
    // A failed web address comes here too, so a page window still open from earlier is closed as
    // well.
    Unload();
}

namespace FormUtilsShared {
void ShowWebPage(const QString &url) {
    sfrmWebPage::Open(url);
}
} // namespace FormUtilsShared
