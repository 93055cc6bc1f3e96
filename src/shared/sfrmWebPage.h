#pragma once
// The browser window: shows a page of the program's own help (a local file)
// itself, and hands web addresses (the map of a stop's address, the maker's
// help site) to the desktop's web browser.
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <functional>

class sfrmWebPage : public QWidget {
    Q_OBJECT
  public:
    // FormUtilsShared::ShowWebPage: a local page shown in the window, a web
    // address handed to the desktop's browser. The one way in from outside:
    // it waits for a step of the window that waits.
    static void Open(const QString &url);
    static bool IsLoaded() { return s_instance != nullptr; }
    static void Unload();
    // How web addresses are opened; QDesktopServices::openUrl unless a test
    // sets its own (nullptr restores).
    static void SetUrlOpener(std::function<bool(const QUrl &)> opener);

    // Shows a local page (a file path or file: address); false, with the
    // reason in Error, when it cannot be read.
    bool Navigate(const QString &url, QString &error);

    QTextBrowser *WebBrowser1;

  protected:
    void resizeEvent(QResizeEvent *e) override;

  private:
    friend struct WindowAccess;
    static sfrmWebPage *Instance();
    sfrmWebPage();
    ~sfrmWebPage() override;
    static sfrmWebPage *s_instance;
};
